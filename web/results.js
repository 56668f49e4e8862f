// The results of a run: cleared the moment a run starts, shown as they come
// back from the worker, captioned with the run they belong to and marked as
// from an earlier run once the form no longer matches it. The one live
// region for runs, #message, says one sentence per run and nothing else.
import { copy } from './clipboard.js';
import { firstBytes, hexadecimal, latin1, size, visibleText } from './bytes.js';
import { readLongs } from './numbers.js';
import { meaning } from './reports.js';
import { drawTriangle } from './triangle.js';

const field = (id) => document.getElementById(id);
const section = field('results');
let shown = null; // the run whose results are shown: { program, input, environment, name }
let output = null; // its output.txt's bytes, for Copy
let downloadUrl = null;

// The run in a few words: program, the folder it ran in (Many inputs),
// input.txt's size and first bytes, the environment.
function describe({ program, input, environment, name, folder }) {
  const where = folder !== undefined ? ` in folder ${folder}` : '';
  const env = environment.length ? `; environment ${environment.join(' ')}` : '';
  if (!input) return [`${program}${where} without input.txt${env}`];
  const from = name ? ` from ${name}` : '';
  return [`${program}${where} on input.txt${from}, ${size(input)}`, ...(input.length ? [': ', firstBytes(input)] : []),
    env];
}

function caption(...parts) {
  field('run-caption').replaceChildren(...parts);
}

function say(message) {
  field('message').textContent = message;
}

// A run begins: nothing of the last one stays, and the results are busy
// until it ends (the caption says so; nothing is announced).
export function begin(run) {
  shown = run;
  output = null;
  section.setAttribute('aria-busy', 'true');
  section.classList.remove('earlier');
  say('');
  caption('Running ', ...describe(run), '…');
  for (const id of ['status', 'report', 'output-text', 'output-hex', 'digits']) field(id).replaceChildren();
  for (const id of ['download', 'digits-field', 'triangle', 'report-meaning']) field(id).hidden = true;
  field('copy-output').disabled = true;
  field('drawing').replaceChildren();
  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = null;
}

// The run is over, with `message` to say.
export function finish(message) {
  caption(...describe(shown));
  say(message);
  section.setAttribute('aria-busy', 'false');
  // On a narrow screen the results are below the form, out of view after
  // Run: the sentence said comes into view, all of it, under the results'
  // heading and caption when the screen has room for them. Scrolling only:
  // focus stays where it was. What is on the screen is the visual viewport,
  // less than the window under a phone's keyboard or a zoom.
  const view = window.visualViewport ?? { offsetTop: 0, height: innerHeight };
  const { top, bottom } = field('message').getBoundingClientRect();
  if (top >= view.offsetTop && bottom <= view.offsetTop + view.height) return;
  const behavior = matchMedia('(prefers-reduced-motion: reduce)').matches ? 'auto' : 'smooth';
  const fits = bottom - section.getBoundingClientRect().top <= view.height;
  (fits ? section : field('message')).scrollIntoView({ block: 'start', behavior });
}

// Marks the results as from an earlier run, or as the form's, when it
// matches them again.
export function markEarlier(earlier) {
  if (!shown || section.getAttribute('aria-busy') === 'true' || earlier === section.classList.contains('earlier')) {
    return;
  }
  section.classList.toggle('earlier', earlier);
  if (earlier) caption('From an earlier run: ', ...describe(shown), '. The form has changed since.');
  else caption(...describe(shown));
}

// What the worker sent for the run begun last.
export function show({ status, crash, report, output: file }) {
  const { program, input } = shown;
  output = file;
  field('status').textContent = crash ? '' : String(status);
  field('report').replaceChildren(visibleText(report));
  field('report-meaning').textContent = meaning(String.fromCharCode(...report));
  field('report-meaning').hidden = !field('report-meaning').textContent;
  if (file?.length) {
    field('output-text').replaceChildren(visibleText(file));
    field('output-hex').textContent = hexadecimal(file);
  } else {
    for (const id of ['output-text', 'output-hex']) field(id).replaceChildren(note(size(file)));
  }
  field('copy-output').disabled = !file;
  if (file) offerDownload(file);
  if (!crash && status === 0 && (program === 'fibbig' || program === 'fibsmall')) showDigits(file);
  if (!crash && status === 0 && program === 'triarea') showTriangle(input, file);
  finish(crash ? `${program} crashed: ${crash}. It ended without an exit status.`
    : `${program} ended with exit status ${status}; output.txt ${size(file)}.`);
}

function note(text) {
  const span = document.createElement('span');
  span.className = 'note';
  span.textContent = text;
  return span;
}

function offerDownload(file) {
  downloadUrl = URL.createObjectURL(new Blob([file], { type: 'application/octet-stream' }));
  field('download').href = downloadUrl;
  field('download').hidden = false;
}

function showDigits(file) {
  // Counted in the text, by the browser's own code: a loop over the bytes
  // took milliseconds before it was compiled.
  field('digits').textContent = String(latin1(file).replace(/[^0-9]/g, '').length);
  field('digits-field').hidden = false;
}

// The corners as triarea read them, and the area it wrote.
function showTriangle(input, file) {
  const [x1, y1, x2, y2, x3, y3] = readLongs(input, 6);
  const area = String.fromCharCode(...file).trim();
  field('drawing').replaceChildren(drawTriangle([[x1, y1], [x2, y2], [x3, y3]], area));
  field('area').textContent = `Area ${area}`;
  field('triangle').hidden = false;
}

// output.txt's exact text, each byte one character, as the page shows it.
field('copy-output').addEventListener('click', () => {
  if (output) copy(String.fromCharCode(...output), field('output-copied'));
});
