// Runs a program in a thread of its own, so that the page answers while it
// works; each run makes a new instance here. The page (runner.js) keeps one
// started worker spare: a run takes it, and once the run is over the worker
// is the next spare, or is ended if another already is. A run stopped before
// its end ends its worker. Many inputs (pool.js) hand a worker their runs
// two at a time, so that one's files are read while the other runs.
// Message in: the compiled module; the files of the program's directory,
// name -> bytes or a Blob (a File chosen in the page, read here, off the
// page's thread); the names of its subfolders; the environment; an id.
// Message out: the exit status, or the crash that ended the run instead;
// standard output; output.txt (null: not created); the id.
import { ProcessExit, Wasi } from './wasi.js';

// The most a run waits for address space for its memory, in tries a few
// milliseconds apart (see instance()).
const instanceTries = 200;

// An instance of `module`, made at once, as a worker may: instantiate()
// would wait for a task of its own, longer than most runs take. Each
// instance's memory reserves gigabytes of address space, of which a page
// has room for about a hundred; the memories of runs over are given back
// when their worker's collector runs, which the engine makes it do when a
// reservation fails. With many workers, the space may be held by the others'
// runs over: this worker waits for their collectors too, a little at a time.
async function instance(module, imports) {
  for (let tries = 1; ; tries += 1) {
    try {
      return new WebAssembly.Instance(module, imports);
    } catch (error) {
      if (!(error instanceof RangeError) || tries === instanceTries) throw error;
      await new Promise((resolve) => setTimeout(resolve, 5));
    }
  }
}

// The bytes of each file, those of a Blob read here.
async function read(files) {
  const entries = Object.entries(files);
  const bytes = await Promise.all(entries.map(([, file]) => (file instanceof Blob
    ? file.arrayBuffer().then((buffer) => new Uint8Array(buffer)) : file)));
  return Object.fromEntries(entries.map(([name], i) => [name, bytes[i]]));
}

self.onmessage = async ({ data: { module, files, folders = [], environment, id } }) => {
  let status = 0;
  let crash = null;
  let wasi = null;
  try {
    wasi = new Wasi({ files: await read(files), folders, environment });
    const { exports } = await instance(module, wasi.imports);
    wasi.memory = exports.memory;
    exports._start();
  } catch (error) {
    // Anything but proc_exit is a failure of the run: a trap, a module that
    // does not fit this host, a chosen file that can no longer be read.
    if (error instanceof ProcessExit) status = error.status;
    else crash = String(error);
  }
  const report = wasi?.report() ?? new Uint8Array(0);
  const output = wasi?.file('output.txt') ?? null;
  self.postMessage({ status: crash ? null : status, crash, report, output, id },
    [report.buffer, ...(output ? [output.buffer] : [])]);
};
