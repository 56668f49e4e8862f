// Runs a test executable built for WASI under node, as the emulator of the
// wasi preset's tests:
//   run-wasm-test.mjs DIRECTORY PROGRAM.wasm ARGUMENT...
// its arguments and environment passed on, and only DIRECTORY (the source
// tree, whose test vectors it reads) granted, under its own absolute path.
// The in-memory host's program end is carried out here
// (tests/support/fake_exit_wasi.cpp).
import { readFileSync } from 'node:fs';
import { WASI } from 'node:wasi';

const [granted, program, ...args] = process.argv.slice(2);
const wasi = new WASI({
  version: 'preview1',
  args: [program, ...args],
  env: process.env,
  preopens: { [granted]: granted },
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
