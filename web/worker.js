// Runs a program in a thread of its own, so that the page answers while it
// works; each run makes a new instance here. The page (runner.js) keeps one
// started worker spare: a run takes it, and once the run is over the worker
// is the next spare, or is ended if another already is. A run stopped before
// its end ends its worker. Many inputs (pool.js) keep one worker a lane.
// Message in: the compiled module; the files of the program's directory,
// name -> bytes or a Blob (a File chosen in the page, read here, off the
// page's thread); the names of its subfolders; the environment. Message out:
// the exit status, or the crash that ended the run instead; standard output;
// output.txt (null: not created).
import { ProcessExit, Wasi } from './wasi.js';

// The bytes of each file, those of a Blob read here.
async function read(files) {
  const entries = Object.entries(files);
  const bytes = await Promise.all(entries.map(([, file]) => (file instanceof Blob
    ? file.arrayBuffer().then((buffer) => new Uint8Array(buffer)) : file)));
  return Object.fromEntries(entries.map(([name], i) => [name, bytes[i]]));
}

self.onmessage = async ({ data: { module, files, folders = [], environment } }) => {
  let status = 0;
  let crash = null;
  let wasi = null;
  try {
    wasi = new Wasi({ files: await read(files), folders, environment });
    const instance = await WebAssembly.instantiate(module, wasi.imports);
    wasi.memory = instance.exports.memory;
    instance.exports._start();
  } catch (error) {
    // Anything but proc_exit is a failure of the run: a trap, a module that
    // does not fit this host, a chosen file that can no longer be read.
    if (error instanceof ProcessExit) status = error.status;
    else crash = String(error);
  }
  const report = wasi?.report() ?? new Uint8Array(0);
  const output = wasi?.file('output.txt') ?? null;
  self.postMessage({ status: crash ? null : status, crash, report, output },
    [report.buffer, ...(output ? [output.buffer] : [])]);
};
