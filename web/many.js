// Many inputs: a chosen folder of input folders (folders.js), each folder
// one run of the program picked here, all of them side by side (pool.js);
// their progress, a table of the runs in the order of their folders, and
// the folders as the runs left them in results.zip (zip.js). Its live
// region, #many-message, says what was chosen, at most one short line of
// progress every few seconds, and one sentence at the end.
import { firstBytes, size, visibleText } from './bytes.js';
import { droppedFiles, folderRuns, programFilesOf, runLimit } from './folders.js';
import { inputLimit } from './link.js';
import { runAll } from './pool.js';
import { environmentLines } from './runner.js';
import { resultsZip } from './zip.js';

const spokenEvery = 5000; // milliseconds between two lines of progress said
const tableEvery = 250; // milliseconds between two updates of the table of runs
const field = (id) => document.getElementById(id);
const section = field('many');
const rowsBody = field('runs').tBodies[0];
let chosen = null; // the chosen folder's runs and other files (folderRuns), or null
let batch = null; // the latest Run all: what it ran, its results by run, its table's rows
let zipUrl = null;
let openRun = () => {}; // shows a run in the single run's results (page.js)

const plural = (count, one, many = `${one}s`) => `${count} ${count === 1 ? one : many}`;
const seconds = (milliseconds) => `${(milliseconds / 1000).toFixed(1)} s`;
const failed = (result) => result.crash || result.status !== 0;

function say(message) {
  field('many-message').textContent = message;
}

// The line for a chosen folder: how many runs, or why there are none; the
// folders that cannot run, by their files' names.
function describeChoice({ root, runs }) {
  if (!runs.length) return `${root} holds no folder with a file in it: nothing to run.`;
  if (runs.length > runLimit) {
    return `${root} holds ${runs.length} folders to run, over the limit of ${runLimit}: choose a folder with fewer.`;
  }
  const over = runs.filter((run) => run.over.length);
  const refused = over.length ? ` Not run, over the limit of 1 MB (${inputLimit} bytes): `
    + `${over.map((run) => run.over.map((name) => `${run.folder}/${name}`).join(', ')).join(', ')}.` : '';
  return `${root}: ${plural(runs.length - over.length, 'folder')} to run.${refused}`;
}

function choose(files) {
  chosen = files.length ? folderRuns(files) : null;
  const line = chosen ? describeChoice(chosen) : 'The folder chosen holds no file: nothing to run.';
  field('folders-note').textContent = line;
  say(line);
  field('run-all').disabled = !chosen || !chosen.runs.some((run) => !run.over.length) || chosen.runs.length > runLimit;
}

// One row of the table, its folder's name a button that opens the run.
function row(run) {
  const tr = document.createElement('tr');
  const th = document.createElement('th');
  th.scope = 'row';
  const button = Object.assign(document.createElement('button'), {
    type: 'button', className: 'link', textContent: run.folder, disabled: true,
  });
  th.append(button);
  tr.append(th, document.createElement('td'), document.createElement('td'), document.createElement('td'));
  if (run.over.length) {
    tr.className = 'failed';
    tr.cells[1].textContent = 'not run';
    tr.cells[2].textContent = `${run.over.join(', ')} over 1 MB`;
  }
  return tr;
}

function showResult(tr, result) {
  const { status, crash, report, output } = result;
  const [, statusCell, reportCell, outputCell] = tr.cells;
  tr.classList.toggle('failed', failed(result));
  statusCell.textContent = crash ? 'crashed' : String(status);
  // A crash has no report to speak of: what ended the run instead.
  reportCell.replaceChildren(crash ?? visibleText(report));
  outputCell.replaceChildren(size(output), ...(output?.length ? [': ', firstBytes(output)] : []));
  tr.cells[0].firstChild.disabled = false;
}

// The results that came since the table was last laid out, into it; the
// progress. Laying out a table of thousands of rows takes tens of
// milliseconds, which each frame would take from the runs: the table
// follows a few times a second, the progress every frame.
function render() {
  batch.frame = 0;
  const elapsed = performance.now() - batch.start;
  if (batch.over || elapsed - batch.tabled >= tableEvery) {
    batch.tabled = elapsed;
    for (const index of batch.dirty) showResult(batch.rows[index], batch.results[index]);
    batch.dirty = [];
  } else if (batch.dirty.length) {
    batch.frame = requestAnimationFrame(render); // the table follows though no more come for a while
  }
  const { done, runs } = batch;
  field('runs-done').value = done;
  const left = done && done < runs.length ? `, about ${seconds((elapsed / done) * (runs.length - done))} left` : '';
  field('runs-time').textContent = batch.over ? `${done} of ${runs.length} done in ${seconds(elapsed)}`
    : `${done} of ${runs.length} done, ${seconds(elapsed)} so far${left}`;
  if (!batch.over && elapsed - batch.spoken >= spokenEvery) {
    batch.spoken = elapsed;
    say(`${done} of ${runs.length} runs done.`);
  }
}

function ended(index, result) {
  batch.results[batch.indices[index]] = result;
  batch.dirty.push(batch.indices[index]);
  batch.done += 1;
  batch.frame ||= requestAnimationFrame(render);
}

// The sentence at the end: how many ran, how many failed.
function summary(ran, total) {
  const results = batch.results.filter(Boolean);
  const counts = `${results.filter((result) => !failed(result)).length} ended with status 0, `
    + `${results.filter(failed).length} failed.`;
  const notRun = batch.chosen.runs.length - total;
  const refused = notRun ? ` ${plural(notRun, 'folder')} not run: a file over 1 MB.` : '';
  return (ran < total ? `Cancelled after ${ran} of ${plural(total, 'run')}: ` : `${plural(ran, 'run')}: `)
    + counts + refused;
}

async function start() {
  const runnable = chosen.runs.map((run, index) => index).filter((index) => !chosen.runs[index].over.length);
  if (zipUrl) URL.revokeObjectURL(zipUrl);
  zipUrl = null;
  batch = {
    program: field('many-program').value,
    environment: environmentLines(field('many-environment').value),
    chosen,
    indices: runnable,
    runs: runnable.map((index) => chosen.runs[index]),
    results: chosen.runs.map(() => null),
    rows: chosen.runs.map(row),
    dirty: [],
    done: 0,
    frame: 0,
    spoken: 0,
    tabled: 0,
    over: false,
    start: performance.now(),
  };
  field('only-failed').checked = false;
  field('runs').classList.remove('only-failed');
  rowsBody.replaceChildren(...batch.rows);
  field('runs-of').textContent = `${batch.program} in the folders of ${chosen.root}`
    + `${batch.environment.length ? `; environment ${batch.environment.join(' ')}` : ''}:`;
  field('runs-done').max = batch.runs.length;
  field('runs-done').value = 0;
  field('many-results').hidden = false;
  for (const id of ['run-all', 'folders', 'download-zip']) field(id).disabled = true;
  field('cancel').disabled = false;
  field('many-results').setAttribute('aria-busy', 'true');
  say('');
  const messages = batch.runs.map((run) => ({ files: programFilesOf(run), folders: run.folders }));
  batch.pool = runAll(batch.program, messages, batch.environment, ended);
  let ran;
  try {
    ran = await batch.pool.done;
  } catch (error) {
    ran = null;
    batch.failure = error.loading ? `${batch.program}.wasm could not be loaded: ${error.message}`
      : `${batch.program} could not be run: ${error.message}`;
  }
  cancelAnimationFrame(batch.frame);
  batch.over = true;
  render();
  say(batch.failure ?? summary(ran, batch.runs.length));
  field('many-results').setAttribute('aria-busy', 'false');
  field('cancel').disabled = true;
  field('folders').disabled = false;
  field('run-all').disabled = false;
  field('download-zip').disabled = !batch.results.some(Boolean);
}

async function download() {
  const button = field('download-zip');
  const label = button.textContent;
  button.disabled = true;
  button.textContent = 'Making results.zip…';
  try {
    const zip = await resultsZip(batch.chosen, batch.results, (done, all) => {
      button.textContent = `Making results.zip… ${done} of ${all} files`;
    });
    if (zipUrl) URL.revokeObjectURL(zipUrl);
    zipUrl = URL.createObjectURL(zip);
    Object.assign(document.createElement('a'), { href: zipUrl, download: 'results.zip' }).click();
  } catch (error) {
    say(`results.zip could not be made: ${error.message}`);
  } finally {
    button.textContent = label;
    button.disabled = false;
  }
}

// A run of the table in the single run's results: its input.txt read again.
async function open(index) {
  const run = batch.chosen.runs[index];
  const input = programFilesOf(run)['input.txt'];
  openRun({
    program: batch.program,
    input: input ? new Uint8Array(await input.arrayBuffer()) : null,
    environment: batch.environment,
    folder: run.folder,
  }, batch.results[index]);
}

function listen() {
  field('folders').addEventListener('change', () => {
    const files = Array.from(field('folders').files, (file) => ({ path: file.webkitRelativePath, file }));
    field('folders').value = ''; // the same folder again is a new choice
    choose(files);
  });
  field('many-form').addEventListener('submit', (event) => {
    event.preventDefault();
    if (!field('run-all').disabled) start();
  });
  field('cancel').addEventListener('click', () => batch?.pool.cancel());
  field('download-zip').addEventListener('click', download);
  field('only-failed').addEventListener('change', () => {
    field('runs').classList.toggle('only-failed', field('only-failed').checked);
  });
  rowsBody.addEventListener('click', ({ target }) => {
    const tr = target.closest('button') && target.closest('tr');
    if (tr) open(batch.rows.indexOf(tr));
  });
  // A folder dropped on this part is chosen, as through Input folders; the
  // page's own handler (a file as input.txt) never sees it.
  section.addEventListener('dragover', (event) => {
    if (!event.dataTransfer.types.includes('Files')) return;
    event.preventDefault();
    event.stopPropagation();
    section.classList.add('dropping');
  });
  section.addEventListener('dragleave', (event) => {
    if (!section.contains(event.relatedTarget)) section.classList.remove('dropping');
  });
  section.addEventListener('drop', async (event) => {
    section.classList.remove('dropping');
    event.preventDefault();
    event.stopPropagation();
    // The entries are there only while the event is handled.
    const folder = Array.from(event.dataTransfer.items, (item) => item.webkitGetAsEntry?.())
      .find((entry) => entry?.isDirectory);
    if (!folder) {
      field('folders-note').textContent = 'That was not a folder: drop a folder of input folders here.';
      return;
    }
    if (field('folders').disabled) return;
    choose(await droppedFiles(folder));
  });
}

// Sets up the part; `open(run, result)` shows one of its runs in the single
// run's results.
export function setUp(open) {
  openRun = open;
  listen();
}
