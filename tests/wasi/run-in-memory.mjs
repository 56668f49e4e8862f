// Runs a program built for WASI under a second WASI runtime, a pure-JavaScript
// one with its file system in memory (@bjorn3/browser_wasi_shim, pinned in
// package-lock.json), the kind that in-browser and embedded hosts use:
//   node run-in-memory.mjs [NAME=VALUE...] PROGRAM.wasm
// The current directory's files and folders are copied into the runtime's
// file system as "." before the program starts; what the program created or
// changed there is written back, byte for byte, once it has ended, and what
// it removed is removed. The standard streams are this process's own
// descriptors, read and written as they are, and node ends with the
// program's exit status. Start it through run-under-wasi-shim, which says
// what this host cannot arrange.
import fs from 'node:fs';
import path from 'node:path';
import { WASI, Fd, File, Directory, PreopenDirectory, wasi } from '@bjorn3/browser_wasi_shim';

const args = process.argv.slice(2);
const program = args.pop();
if (!program) fail('usage: node run-in-memory.mjs [NAME=VALUE...] PROGRAM.wasm');

function fail(message) {
  fs.writeSync(2, `run-in-memory: ${message}\n`);
  process.exit(125);
}

// A file of the disk, copied in when first needed: until the program changes
// it, reads come from the disk, so that a huge input.txt of which the program
// reads a few bytes is not copied whole. Whether the program may have
// changed it is recorded: truncated at its open, or written, resized or
// extended through any descriptor; only such files are written back.
class DiskFile extends File {
  constructor(diskPath, size, options) {
    super(new ArrayBuffer(0), options); // sets data, through the setter below
    this.diskPath = diskPath;
    this.diskSize = size;
    this.copy = null; // the bytes, once copied in or replaced
    this.changed = false;
  }

  get data() {
    if (this.copy === null) this.copy = new Uint8Array(fs.readFileSync(this.diskPath));
    return this.copy;
  }

  set data(bytes) {
    this.copy = bytes;
  }

  get size() {
    return BigInt(this.copy === null ? this.diskSize : this.copy.byteLength);
  }

  // Up to `count` bytes from `position` on, from the disk or the copy.
  bytesAt(position, count) {
    if (this.copy !== null) return this.copy.slice(Number(position), Number(position) + count);
    const wanted = Math.max(0, Math.min(count, this.diskSize - Number(position)));
    const bytes = new Uint8Array(wanted);
    const fd = fs.openSync(this.diskPath, 'r');
    try {
      let got = 0;
      while (got < wanted) {
        const more = fs.readSync(fd, bytes, got, wanted - got, Number(position) + got);
        if (more === 0) break;
        got += more;
      }
      return bytes.subarray(0, got);
    } finally {
      fs.closeSync(fd);
    }
  }

  path_open(oflags, rights, fdFlags) {
    const opened = super.path_open(oflags, rights, fdFlags);
    const descriptor = opened.fd_obj;
    if (descriptor == null) return opened;
    if ((oflags & wasi.OFLAGS_TRUNC) !== 0) this.changed = true;
    for (const call of ['fd_write', 'fd_pwrite', 'fd_allocate', 'fd_filestat_set_size']) {
      const original = descriptor[call].bind(descriptor);
      descriptor[call] = (...callArgs) => {
        this.changed = true;
        return original(...callArgs);
      };
    }
    descriptor.fd_read = (count) => {
      const data = this.bytesAt(descriptor.file_pos, count);
      descriptor.file_pos += BigInt(data.length);
      return { ret: wasi.ERRNO_SUCCESS, data };
    };
    descriptor.fd_pread = (count, offset) => ({ ret: wasi.ERRNO_SUCCESS, data: this.bytesAt(offset, count) });
    return opened;
  }
}

function writable(file) {
  try {
    fs.accessSync(file, fs.constants.W_OK);
    return true;
  } catch {
    return false;
  }
}

// The folder's entries as the runtime's inodes. Each Directory's entries as
// it starts are kept in `before`, to tell afterwards what changed.
const before = new Map();
function startedWith(directory) {
  before.set(directory, new Map(directory.contents));
  return directory;
}
function copyIn(folder) {
  const contents = new Map();
  for (const name of fs.readdirSync(folder)) {
    const entry = path.join(folder, name);
    let info;
    try {
      info = fs.statSync(entry); // through a link, as the program would go
    } catch (error) {
      fail(`${entry}: ${error.code}: the in-memory file system has no place for it`);
    }
    if (info.isFile()) {
      contents.set(name, new DiskFile(entry, info.size, { readonly: !writable(entry) }));
    } else if (info.isDirectory()) {
      contents.set(name, startedWith(new Directory(copyIn(entry))));
    } else {
      // A FIFO or a device has no contents to copy: the runner's --cannot
      // keeps the tests that need one away.
      fail(`${entry}: neither a file nor a folder, which the in-memory file system cannot hold`);
    }
  }
  return contents;
}

// Makes the folder on the disk what `directory` became: what the program
// removed or replaced is removed, then what it created or changed is written.
function writeBack(folder, directory) {
  const had = before.get(directory) ?? new Map();
  for (const [name, entry] of had) {
    if (directory.contents.get(name) !== entry) fs.rmSync(path.join(folder, name), { recursive: true, force: true });
  }
  for (const [name, entry] of directory.contents) {
    const target = path.join(folder, name);
    const isNew = had.get(name) !== entry;
    if (entry instanceof Directory) {
      if (isNew) fs.mkdirSync(target);
      writeBack(target, entry);
    } else if (entry instanceof File && (isNew || entry.changed)) {
      fs.writeFileSync(target, entry.data);
    }
  }
}

// The kind of file behind one of this process's descriptors, as WASI names
// it; a pipe is a socket stream, as in node's own WASI.
function fileTypeOf(descriptor) {
  const info = fs.fstatSync(descriptor);
  if (info.isCharacterDevice()) return wasi.FILETYPE_CHARACTER_DEVICE;
  if (info.isFile()) return wasi.FILETYPE_REGULAR_FILE;
  if (info.isDirectory()) return wasi.FILETYPE_DIRECTORY;
  if (info.isBlockDevice()) return wasi.FILETYPE_BLOCK_DEVICE;
  if (info.isFIFO() || info.isSocket()) return wasi.FILETYPE_SOCKET_STREAM;
  return wasi.FILETYPE_UNKNOWN;
}

const errnos = {
  EPIPE: wasi.ERRNO_PIPE,
  ENOSPC: wasi.ERRNO_NOSPC,
  EFBIG: wasi.ERRNO_FBIG,
  EBADF: wasi.ERRNO_BADF,
  EAGAIN: wasi.ERRNO_AGAIN,
  EINTR: wasi.ERRNO_INTR,
  EISDIR: wasi.ERRNO_ISDIR,
  ENXIO: wasi.ERRNO_NXIO,
};
const errnoOf = (error) => errnos[error.code] ?? wasi.ERRNO_IO;

// A standard stream: this process's descriptor, each read and write a system
// call of its own, so that the bytes, their order and a failure are the
// program's own.
class HostStream extends Fd {
  constructor(descriptor) {
    super();
    this.descriptor = descriptor;
  }

  fd_fdstat_get() {
    let fdstat;
    try {
      fdstat = new wasi.Fdstat(fileTypeOf(this.descriptor), 0);
    } catch (error) {
      return { ret: errnoOf(error), fdstat: null };
    }
    fdstat.fs_rights_base = BigInt(wasi.RIGHTS_FD_READ | wasi.RIGHTS_FD_WRITE | wasi.RIGHTS_FD_FILESTAT_GET);
    return { ret: wasi.ERRNO_SUCCESS, fdstat };
  }

  // No file of the runtime's file system: inode 0, size 0.
  fd_filestat_get() {
    try {
      return { ret: wasi.ERRNO_SUCCESS, filestat: new wasi.Filestat(0n, fileTypeOf(this.descriptor), 0n) };
    } catch (error) {
      return { ret: errnoOf(error), filestat: null };
    }
  }

  fd_read(size) {
    const buffer = Buffer.alloc(size);
    try {
      const got = fs.readSync(this.descriptor, buffer, 0, size, null);
      return { ret: wasi.ERRNO_SUCCESS, data: buffer.subarray(0, got) };
    } catch (error) {
      return { ret: errnoOf(error), data: new Uint8Array() };
    }
  }

  fd_write(data) {
    let done = 0;
    while (done < data.byteLength) {
      try {
        done += fs.writeSync(this.descriptor, data, done);
      } catch (error) {
        if (done > 0) break; // the part written is the call's result
        return { ret: errnoOf(error), nwritten: 0 };
      }
    }
    return { ret: wasi.ERRNO_SUCCESS, nwritten: done };
  }
}

const env = args; // NAME=VALUE strings, as WASI passes them
const granted = new PreopenDirectory('.', copyIn('.'));
const root = startedWith(granted.dir);
const runtime = new WASI([program], env, [new HostStream(0), new HostStream(1), new HostStream(2), granted], {
  debug: false, // its log would go to standard output
});
const module = await WebAssembly.compile(fs.readFileSync(program));
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: runtime.wasiImport });
let status;
try {
  status = runtime.start(instance);
} finally {
  // What the program left is on the disk even if it ended in a trap, as on a
  // runtime whose files are the disk's own.
  try {
    writeBack('.', root);
  } catch (error) {
    fail(`writing back what the program left: ${error.message}`);
  }
}
process.exitCode = status;
