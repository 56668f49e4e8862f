// The page: the form, kept in the URL's fragment, and its runs.
import { hexadecimal } from './bytes.js';
import { copy } from './clipboard.js';
import { fromFragment, inputLimit, toFragment } from './link.js';
import * as many from './many.js';
import * as results from './results.js';
import { programs } from './programs.js';
import { environmentLines, prepare, run, stop } from './runner.js';

const previewLength = 128; // the bytes of input.txt shown in hexadecimal

// What the input holds when a program is picked and the input is still an
// example: something each program can run on.
const examples = Object.fromEntries(programs.map(({ name, example }) => [name, example]));
const form = document.getElementById('run-form');
const field = (id) => document.getElementById(id);
const noteWithoutFile = field('input-note').textContent;
let loaded = null; // a file loaded as input.txt, { name, bytes }: its bytes run as they are
let ranFrom = null; // the form of the run whose results are shown
let followTimer = 0; // the timer of the hexadecimal view's and the link's update
let fragmentWritten = Promise.resolve(); // the latest write of the form into the URL's fragment
let fragmentWrites = 0; // writes begun: only the latest one writes the fragment

// The form's state: all there is to a run, and what a link keeps.
function formState() {
  return {
    program: field('program').value,
    text: field('input').value,
    ends: field('line-ends').value,
    exists: field('input-exists').checked,
    environment: field('environment').value,
    file: loaded,
  };
}

// The typed text as bytes: UTF-8, each line end made CR LF or LF.
function typedBytes(text, ends) {
  const lines = text.replace(/\r\n?/g, '\n');
  return new TextEncoder().encode(ends === 'crlf' ? lines.replace(/\n/g, '\r\n') : lines);
}

// input.txt's bytes for a form, or null for no file.
function inputBytes({ text, ends, exists, file }) {
  return !exists ? null : file ? file.bytes : typedBytes(text, ends);
}

// input.txt's first bytes and its size, or null for no file, without
// making all of it: 1 MB of short lines takes tens of milliseconds.
function inputPreview({ text, ends, exists, file }) {
  if (!exists) return null;
  if (file) return { first: file.bytes.subarray(0, previewLength), size: file.bytes.length };
  const lines = text.replace(/\r\n?/g, '\n');
  let size = new TextEncoder().encode(lines).length;
  if (ends === 'crlf') for (let at = lines.indexOf('\n'); at >= 0; at = lines.indexOf('\n', at + 1)) size += 1;
  // A character is a byte or more, and one more keeps a surrogate pair whole.
  return { first: typedBytes(lines.slice(0, previewLength + 1), ends).subarray(0, previewLength), size };
}


// Whether two forms make the same run; cheap enough for every keystroke.
function sameRun(a, b) {
  return a.program === b.program && a.exists === b.exists
    && environmentLines(a.environment).join('\n') === environmentLines(b.environment).join('\n')
    && (!a.exists || (a.file ? a.file === b.file : !b.file && a.text === b.text && a.ends === b.ends));
}

function showInput(state) {
  const input = inputPreview(state);
  const hex = field('input-hex');
  hex.textContent = !input ? 'none: the run has no input.txt'
    : input.size <= previewLength ? hexadecimal(input.first)
      : `${hexadecimal(input.first)} … (${input.size} bytes)`;
  hex.setAttribute('aria-busy', 'false');
}

function noteLink(note) {
  field('link-note').textContent = note;
  field('link-note').hidden = !note;
}

// Writes the form into the fragment; resolves once written.
async function saveLink(state) {
  const number = ++fragmentWrites;
  const { fragment, complete } = await toFragment(state);
  if (number !== fragmentWrites) return;
  history.replaceState(null, '', `#${fragment}`);
  const over = () => (state.file?.bytes.length ?? new TextEncoder().encode(state.text).length) > inputLimit;
  noteLink(complete ? '' : over() ? 'input.txt is over 1 MB: a link to this form leaves it out.'
    : 'input.txt does not pack into a link: a link to this form leaves it out.');
}

// The hexadecimal view and the link follow the form once typing pauses:
// with 1 MB in input.txt, either costs more than a keystroke may.
function follow() {
  clearTimeout(followTimer);
  followTimer = 0;
  const state = formState();
  showInput(state);
  fragmentWritten = saveLink(state);
  return fragmentWritten;
}

// Whatever changed the form: the results say whether they are still its
// own, and the rest follows lazily.
function changed() {
  if (ranFrom) results.markEarlier(!sameRun(formState(), ranFrom));
  field('input-hex').setAttribute('aria-busy', 'true');
  clearTimeout(followTimer);
  followTimer = setTimeout(follow, 100);
}

// Loads a file as input.txt; null goes back to typed text, `text` when
// given, or the text as it stands.
function useFile(file, text) {
  loaded = file;
  if (file || text !== undefined) field('input').value = file ? new TextDecoder().decode(file.bytes) : text;
  field('line-ends').disabled = Boolean(file);
  if (file) field('input-exists').checked = true;
  field('input-note').textContent = file
    ? `Loaded from ${file.name}: ${file.bytes.length} bytes, which go to the program as they are. `
      + 'The text above shows what it can of them; typing in it replaces them.'
    : noteWithoutFile;
}

async function load(file) {
  if (file.size > inputLimit) {
    field('input-note').textContent = `${file.name} is ${file.size} bytes, over the limit of 1 MB `
      + `(${inputLimit} bytes): not loaded.`;
    return;
  }
  useFile({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
  changed();
}

async function start() {
  const state = formState();
  const input = inputBytes(state);
  ranFrom = state;
  results.begin({ program: state.program, input, environment: environmentLines(state.environment),
    name: state.file?.name });
  if (input && input.length > inputLimit) {
    stop();
    results.finish(`input.txt is ${input.length} bytes, over the limit of 1 MB (${inputLimit} bytes): not run.`);
    return;
  }
  try {
    results.show(await run(state.program, input, environmentLines(state.environment)));
  } catch (error) {
    results.finish(error.loading ? `${state.program}.wasm could not be loaded: ${error.message}`
      : `${state.program} could not be run: ${error.message}`);
  }
  // The form may have changed while the program ran.
  results.markEarlier(!sameRun(formState(), ranFrom));
  prepare(state.program);
}

// A run of Many inputs, shown as a single run's results are; the form did
// not make it, so no change of the form marks it as from an earlier run.
function showFolderRun(run, result) {
  ranFrom = null;
  results.begin(run);
  results.show(result);
}

// Fills the form from the URL's fragment: all of it, each part the fragment
// leaves out as the page opens; one that cannot be read is replaced.
async function openLink() {
  const fragment = location.hash.slice(1);
  let state;
  let note = '';
  try {
    state = await fromFragment(fragment);
  } catch {
    state = await fromFragment('');
    note = 'The link that opened this page could not be read: the form is as the page opens without one.';
  }
  if (state.large) note = 'The link that opened this page left input.txt out: it was too large for a link.';
  field('program').value = state.program;
  field('line-ends').value = state.ends;
  field('input-exists').checked = state.exists;
  field('environment').value = state.environment;
  useFile(state.file, state.text ?? (state.large ? '' : examples[state.program]));
  if (ranFrom) results.markEarlier(!sameRun(formState(), ranFrom));
  if (fragment) await follow();
  else showInput(formState());
  if (note) noteLink(note);
}

// Framed by another page, the page could be made to run what it did not
// mean to: it does nothing but say so.
function refuseFrame() {
  const link = Object.assign(document.createElement('a'), {
    href: location.href, target: '_blank', rel: 'noopener', textContent: 'Open it on its own',
  });
  const notice = Object.assign(document.createElement('p'), { className: 'notice' });
  notice.append('This page does not run inside another page. ', link, '.');
  document.querySelector('main').replaceChildren(document.querySelector('h1'), notice);
}

// The menus of programs, the single run's and Many inputs', each program by
// its name and what it computes.
function listPrograms() {
  for (const menu of [field('program'), field('many-program')]) {
    menu.replaceChildren(...programs.map(({ name, title }) => Object.assign(document.createElement('option'),
      { value: name, textContent: `${name}: ${title}` })));
  }
}

function listen() {
  field('program').addEventListener('change', () => {
    if (!loaded && (field('input').value === '' || Object.values(examples).includes(field('input').value))) {
      field('input').value = examples[field('program').value];
      changed();
    }
    prepare(field('program').value);
  });
  form.addEventListener('input', ({ target }) => {
    if (target === field('input-file')) return;
    if (target === field('input') && loaded) useFile(null);
    changed();
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    start();
  });
  // Ctrl+Enter (Cmd+Enter) runs from anywhere, a text area included.
  addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey) && !event.repeat) {
      event.preventDefault();
      form.requestSubmit();
    }
  });
  field('input-file').addEventListener('change', () => {
    const [file] = field('input-file').files;
    field('input-file').value = ''; // the same file again is a new load
    if (file) load(file);
  });
  // A file dropped anywhere on the page is loaded, never opened in its place.
  addEventListener('dragover', (event) => {
    if (!event.dataTransfer.types.includes('Files')) return;
    event.preventDefault();
    form.classList.add('dropping');
  });
  addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) form.classList.remove('dropping');
  });
  addEventListener('drop', (event) => {
    form.classList.remove('dropping');
    if (!event.dataTransfer.files.length) return;
    event.preventDefault();
    load(event.dataTransfer.files[0]);
  });
  field('copy-link').addEventListener('click', () => {
    copy((followTimer ? follow() : fragmentWritten).then(() => location.href), field('link-copied'));
  });
  addEventListener('hashchange', openLink);
}

if (window.top !== window) {
  refuseFrame();
} else {
  listPrograms();
  listen();
  many.setUp(showFolderRun);
  await openLink();
  form.setAttribute('aria-busy', 'false');
  prepare(field('program').value);
  // Keeps the site for offline use; without it (no HTTPS, say) the page
  // still works, online.
  navigator.serviceWorker?.register('sw.js').catch(() => {});
}
