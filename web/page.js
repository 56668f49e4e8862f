// The page: the form, its state in the URL's fragment, and the runs, each
// in a worker of its own.
import { hexadecimal } from './bytes.js';
import { clearResults, finish, say, showResults } from './results.js';

const limit = 1024 * 1024; // the largest input.txt the page runs, in bytes
const previewLength = 128; // the bytes of input.txt shown in hexadecimal

// What the input holds when a program is picked and the input is still an
// example: something each program can run on.
const examples = { threen: '7\n', fibbig: '100\n', fibsmall: '500\n', triarea: '0 0 3 0 0 4\n' };

const form = document.getElementById('run-form');
const field = (id) => document.getElementById(id);
const modules = new Map(); // program -> its compiled module, once fetched
let worker = null;
let runs = 0; // so that only the latest run shows its results

// The typed text as input.txt's bytes: UTF-8, with the line ends chosen.
function typedBytes() {
  const text = field('input').value.replace(/\r\n?/g, '\n');
  return new TextEncoder().encode(field('line-ends').value === 'crlf' ? text.replace(/\n/g, '\r\n') : text);
}

// input.txt's bytes as the program will read them, or null for no file.
function inputBytes() {
  return field('input-exists').checked ? typedBytes() : null;
}

function environment() {
  return field('environment').value.split(/\r?\n/).filter((line) => line !== '');
}

function showInput() {
  const bytes = inputBytes();
  field('input-hex').value = !bytes ? 'none: the run has no input.txt'
    : bytes.length <= previewLength ? hexadecimal(bytes)
      : `${hexadecimal(bytes.subarray(0, previewLength))} … (${bytes.length} bytes)`;
}

// The state a link carries: program, input, line ends, environment, and
// whether input.txt exists when it does not. An input too large to run is
// left out.
function saveState() {
  const state = new URLSearchParams({ program: field('program').value, ends: field('line-ends').value });
  if (typedBytes().length <= limit) state.set('input', field('input').value);
  if (field('environment').value) state.set('env', field('environment').value);
  if (!field('input-exists').checked) state.set('exists', 'no');
  history.replaceState(null, '', `#${state}`);
}

function loadState() {
  const state = new URLSearchParams(location.hash.slice(1));
  if (state.has('program')) field('program').value = state.get('program');
  if (state.has('input')) field('input').value = state.get('input');
  if (state.has('ends')) field('line-ends').value = state.get('ends');
  field('environment').value = state.get('env') ?? '';
  field('input-exists').checked = state.get('exists') !== 'no';
  // A value the select does not offer leaves it empty: back to the default.
  for (const [id, fallback] of [['program', 'threen'], ['line-ends', 'crlf']]) {
    if (!field(id).value) field(id).value = fallback;
  }
}

function compiled(program) {
  if (!modules.has(program)) {
    const module = fetch(`${program}.wasm`).then((response) => {
      if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes));
    module.catch(() => modules.delete(program)); // a later run tries again
    modules.set(program, module);
  }
  return modules.get(program);
}

async function run() {
  const id = ++runs;
  worker?.terminate();
  worker = null;
  clearResults();
  const program = field('program').value;
  const input = inputBytes();
  if (input && input.length > limit) {
    finish(`input.txt is ${input.length} bytes, over the limit of 1 MB (${limit} bytes): not run.`);
    return;
  }
  say(`Running ${program}…`);
  let module;
  try {
    module = await compiled(program);
  } catch (error) {
    if (id === runs) finish(`${program}.wasm could not be loaded: ${error.message}`);
    return;
  }
  if (id !== runs) return;
  const thread = new Worker(new URL('worker.js', import.meta.url), { type: 'module' });
  worker = thread;
  thread.onmessage = ({ data }) => {
    thread.terminate();
    if (id === runs) showResults(program, input, data);
  };
  thread.onerror = (event) => {
    thread.terminate();
    if (id === runs) finish(`${program} could not be run: ${event.message || 'the worker did not start'}`);
  };
  thread.postMessage({ module, input, environment: environment() });
}

function edited() {
  saveState();
  showInput();
}

field('program').addEventListener('change', () => {
  const input = field('input');
  if (input.value === '' || Object.values(examples).includes(input.value)) {
    input.value = examples[field('program').value];
  }
  edited();
});
form.addEventListener('input', edited);
form.addEventListener('submit', (event) => {
  event.preventDefault();
  run();
});
addEventListener('hashchange', () => {
  loadState();
  showInput();
});

field('input').value = examples.threen;
loadState();
showInput();
