// What a report means, in plain words: the error's cause as the table of
// run-time errors gives it (causes.js, which the build makes from
// runtime/errors.def), and what the program had just done at the check point
// (docs/locations.md). Only the errors a run in this page can end with are
// here; the others need a host it does not have.
import { causes } from './causes.js';

const checkPoints = {
  '0010:0019': 'opening input.txt',
  '0010:001F': 'the read statement',
  '0020:003A': 'opening input.txt',
  '0020:003D': 'the read statement',
  '0030:0030': 'opening input.txt',
  '0030:003B': 'the read statement of the six numbers',
  '0031:0051': 'the square root (sqrt_real): a squared side wrapped below zero, '
    + 'or Heron\'s product of a flat triangle rounded below zero',
};

// The line for a report's text, or '' for text that is not a report.
export function meaning(report) {
  const match = /^Runtime error (\d+) at ([0-9A-F]{4}:[0-9A-F]{4})\./.exec(report);
  if (!match) return '';
  const [number, location] = [Number(match[1]), match[2]];
  const checkPoint = checkPoints[location] ? ` At ${location}, after ${checkPoints[location]}.` : '';
  return `Error ${number}: ${causes[number] ?? 'see the README\'s table of run-time errors'}.${checkPoint}`;
}
