// Runs one program in its own thread, so that the page answers while it
// works; the page starts a new worker for every run and ends the old one.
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
