// The results of a run, shown as they come back from the worker, and
// cleared the moment a new run starts.
import { hexadecimal, visibleText } from './bytes.js';
import { readLongs } from './numbers.js';
import { drawTriangle } from './triangle.js';

const field = (id) => document.getElementById(id);
let downloadUrl = null;

export function say(message) {
  field('message').textContent = message;
}

// The run is over, with `message` to say; the results are complete.
export function finish(message) {
  say(message);
  field('results').setAttribute('aria-busy', 'false');
}

// A run begins: nothing of the last one stays, and the results are busy.
export function clearResults() {
  field('results').setAttribute('aria-busy', 'true');
  say('');
  for (const id of ['status', 'report', 'output-text', 'output-hex', 'digits']) field(id).value = '';
  for (const id of ['download', 'digits-field', 'triangle']) field(id).hidden = true;
  field('drawing').replaceChildren();
  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = null;
}

// result: what the worker sent; input: the bytes of input.txt, or null.
export function showResults(program, input, { status, crash, report, output }) {
  field('status').value = crash ? '' : String(status);
  field('report').replaceChildren(visibleText(report));
  field('output-text').replaceChildren(visibleText(output ?? []));
  field('output-hex').value = output ? hexadecimal(output) : 'not created';
  if (output) offerDownload(output);
  if (!crash && status === 0 && (program === 'fibbig' || program === 'fibsmall')) showDigits(output);
  if (!crash && status === 0 && program === 'triarea') showTriangle(input, output);
  finish(crash ? `${program} crashed: ${crash}. It ended without an exit status.` : '');
}

function offerDownload(output) {
  downloadUrl = URL.createObjectURL(new Blob([output], { type: 'application/octet-stream' }));
  field('download').href = downloadUrl;
  field('download').hidden = false;
}

function showDigits(output) {
  field('digits').value = String(output.filter((byte) => byte >= 0x30 && byte <= 0x39).length);
  field('digits-field').hidden = false;
}

// The corners as triarea read them, and the area it wrote.
function showTriangle(input, output) {
  const [x1, y1, x2, y2, x3, y3] = readLongs(input, 6);
  const area = String.fromCharCode(...output).trim();
  field('drawing').replaceChildren(drawTriangle([[x1, y1], [x2, y2], [x3, y3]], area));
  field('area').textContent = `Area ${area}`;
  field('triangle').hidden = false;
}
