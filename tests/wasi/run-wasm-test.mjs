// Runs a test executable built for WASI under node, as the emulator of the
// wasi preset's tests: its arguments and environment passed on, and the root
// of the file system granted as "/" (the test vectors are read by absolute
// path). The in-memory host's program end is carried out here
// (tests/support/fake_exit_wasi.cpp).
import { readFileSync } from 'node:fs';
import { WASI } from 'node:wasi';

const [program, ...args] = process.argv.slice(2);
const wasi = new WASI({
  version: 'preview1',
  args: [program, ...args],
  env: process.env,
  preopens: { '/': '/' },
  returnOnExit: true,
});

// A program's end, thrown through the frames of the body that ended it.
class ProgramEnded {
  constructor(status) {
    this.status = status;
  }
}

let exports;
const fakeHost = {
  program_ended(status) {
    throw new ProgramEnded(status);
  },
  run_to_exit(run, body) {
    const stackPointer = exports.__stack_pointer.value;
    try {
      exports.__indirect_function_table.get(run)(body);
      return -1;
    } catch (end) {
      if (!(end instanceof ProgramEnded)) throw end;
      exports.__stack_pointer.value = stackPointer;
      return end.status;
    }
  },
};

const module = await WebAssembly.compile(readFileSync(program));
const instance = await WebAssembly.instantiate(module, { ...wasi.getImportObject(), fake_host: fakeHost });
exports = instance.exports;
process.exitCode = wasi.start(instance);
