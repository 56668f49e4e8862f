// Runs a program in a thread of its own, so that the page answers while it
// works; each run makes a new instance here. The page (runner.js) keeps one
// started worker spare: a run takes it, and once the run is over the worker
// is the next spare, or is ended if another already is. A run stopped before
// its end ends its worker.
// Message in: the compiled module, input.txt's bytes (null: no input.txt)
// and the environment. Message out: the exit status, or the crash that
// ended the run instead; standard output; output.txt (null: not created).
import { ProcessExit, Wasi } from './wasi.js';

self.onmessage = async ({ data: { module, input, environment } }) => {
  const wasi = new Wasi({ files: input ? { 'input.txt': input } : {}, environment });
  let status = 0;
  let crash = null;
  try {
    const instance = await WebAssembly.instantiate(module, wasi.imports);
    wasi.memory = instance.exports.memory;
    instance.exports._start();
  } catch (error) {
    // Anything but proc_exit is a failure of the run: a trap, or a module
    // that does not fit this host.
    if (error instanceof ProcessExit) status = error.status;
    else crash = String(error);
  }
  const report = wasi.report();
  const output = wasi.file('output.txt');
  self.postMessage({ status: crash ? null : status, crash, report, output },
    [report.buffer, ...(output ? [output.buffer] : [])]);
};
