// A WASI (preview 1) host over in-memory files, with just the calls the four
// programs import. The granted directory, ".", holds input.txt when there is
// one (and whatever else the page gives it) and whatever the program
// creates; its subfolders, when it has any, are names only, with nothing
// inside that a program could reach. Standard input is
// empty; standard output is kept for the page's Report. Any call not defined
// here answers ENOSYS and says so on the console, so that nothing it lacks
// can pass for success.

const errno = { badf: 8, exist: 20, isdir: 31, noent: 44, nosys: 52, notdir: 54 };
const filetype = { characterDevice: 2, directory: 3, regularFile: 4 };
const oflags = { create: 1, directory: 2, exclusive: 4, truncate: 8 };
const fdflagAppend = 1;
const allRights = (1n << 29n) - 1n; // every right preview 1 defines
const directoryFd = 3; // the one granted directory, after the standard streams

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// Thrown by proc_exit: it unwinds the program to the caller of _start.
export class ProcessExit extends Error {
  constructor(status) {
    super(`exit status ${status}`);
    this.status = status;
  }
}

// A file's bytes, in a buffer that grows as the program writes.
class MemoryFile {
  constructor(bytes = new Uint8Array(0)) {
    this.data = bytes.slice();
    this.size = bytes.length;
  }

  write(bytes, position) {
    const end = position + bytes.length;
    if (end > this.data.length) {
      const grown = new Uint8Array(Math.max(end, 2 * this.data.length));
      grown.set(this.data.subarray(0, this.size));
      this.data = grown;
    }
    this.data.set(bytes, position);
    this.size = Math.max(this.size, end);
  }

  bytes() {
    return this.data.slice(0, this.size);
  }
}

export class Wasi {
  memory = null; // the instance's exported memory, set before _start
  #files = new Map(); // name -> MemoryFile
  #folders; // the names of the directory's subfolders
  #report = [];
  #environment;
  #fds;

  // files: name -> Uint8Array; folders: names; environment: 'NAME=VALUE'
  // strings.
  constructor({ files = {}, folders = [], environment = [] } = {}) {
    this.#folders = new Set(folders);
    for (const [name, bytes] of Object.entries(files)) this.#files.set(name, new MemoryFile(bytes));
    this.#environment = environment.map((entry) => encoder.encode(`${entry}\0`));
    this.#fds = new Map([
      [0, { type: filetype.characterDevice }],
      [1, { type: filetype.characterDevice, sink: this.#report }],
      [2, { type: filetype.characterDevice, sink: [] }], // kept nowhere: nothing goes there
      [directoryFd, { type: filetype.directory }],
    ]);
    const calls = this.#calls();
    const namespace = new Proxy(calls, {
      get: (target, name) => (name in target || typeof name !== 'string' ? target[name] : unprovided(name)),
    });
    this.imports = { wasi_snapshot_preview1: namespace };
  }

  // What the program wrote to standard output.
  report() {
    return concatenate(this.#report);
  }

  // A file of the directory as the program left it, or null.
  file(name) {
    return this.#files.get(name)?.bytes() ?? null;
  }

  #view() {
    return new DataView(this.memory.buffer);
  }

  #string(pointer, length) {
    return decoder.decode(new Uint8Array(this.memory.buffer, pointer, length));
  }

  // The buffers of an iovec array, as views into the program's memory.
  #buffers(iovs, count) {
    const view = this.#view();
    return Array.from({ length: count }, (_, i) => {
      const iov = iovs + 8 * i;
      return new Uint8Array(this.memory.buffer, view.getUint32(iov, true), view.getUint32(iov + 4, true));
    });
  }

  #fileStat(pointer, type, size) {
    const view = this.#view();
    new Uint8Array(this.memory.buffer, pointer, 64).fill(0);
    view.setUint8(pointer + 16, type);
    view.setBigUint64(pointer + 24, 1n, true); // nlink
    view.setBigUint64(pointer + 32, BigInt(size), true);
  }

  #isFolder(name) {
    return name === '.' || name === '' || this.#folders.has(name);
  }

  #open(name, flags, fdflags) {
    if (this.#isFolder(name)) {
      return flags & (oflags.create | oflags.truncate) ? errno.isdir : { type: filetype.directory };
    }
    let file = this.#files.get(name);
    if (file && flags & oflags.create && flags & oflags.exclusive) return errno.exist;
    if (file && flags & oflags.directory) return errno.notdir;
    // A path through a subfolder names nothing: the page gives none its files.
    if (!file && (!(flags & oflags.create) || name.includes('/'))) return errno.noent;
    if (!file) {
      file = new MemoryFile();
      this.#files.set(name, file);
    } else if (flags & oflags.truncate) {
      file.size = 0;
    }
    return { type: filetype.regularFile, file, position: 0, append: (fdflags & fdflagAppend) !== 0 };
  }

  // The calls, by their WASI names; each returns an errno (0: success).
  #calls() {
    return {
      environ_sizes_get: (countPointer, sizePointer) => {
        const view = this.#view();
        view.setUint32(countPointer, this.#environment.length, true);
        view.setUint32(sizePointer, this.#environment.reduce((sum, entry) => sum + entry.length, 0), true);
        return 0;
      },
      environ_get: (pointers, buffer) => {
        const view = this.#view();
        this.#environment.forEach((entry, i) => {
          view.setUint32(pointers + 4 * i, buffer, true);
          new Uint8Array(this.memory.buffer, buffer, entry.length).set(entry);
          buffer += entry.length;
        });
        return 0;
      },
      fd_prestat_get: (fd, pointer) => {
        if (fd !== directoryFd) return errno.badf;
        const view = this.#view();
        view.setUint8(pointer, 0); // a directory
        view.setUint32(pointer + 4, 1, true); // the length of its name, "."
        return 0;
      },
      fd_prestat_dir_name: (fd, pointer, length) => {
        if (fd !== directoryFd) return errno.badf;
        new Uint8Array(this.memory.buffer, pointer, length).set(encoder.encode('.').subarray(0, length));
        return 0;
      },
      fd_fdstat_get: (fd, pointer) => {
        const entry = this.#fds.get(fd);
        if (!entry) return errno.badf;
        const view = this.#view();
        view.setUint8(pointer, entry.type);
        view.setUint16(pointer + 2, entry.append ? fdflagAppend : 0, true);
        view.setBigUint64(pointer + 8, allRights, true);
        view.setBigUint64(pointer + 16, allRights, true);
        return 0;
      },
      fd_filestat_get: (fd, pointer) => {
        const entry = this.#fds.get(fd);
        if (!entry) return errno.badf;
        this.#fileStat(pointer, entry.type, entry.file?.size ?? 0);
        return 0;
      },
      path_filestat_get: (fd, lookupFlags, path, pathLength, pointer) => {
        if (fd !== directoryFd) return errno.badf;
        const name = this.#string(path, pathLength);
        if (this.#isFolder(name)) {
          this.#fileStat(pointer, filetype.directory, 0);
          return 0;
        }
        const file = this.#files.get(name);
        if (!file) return errno.noent;
        this.#fileStat(pointer, filetype.regularFile, file.size);
        return 0;
      },
      // The rights asked for are all granted: the program's files are its own.
      path_open: (fd, lookupFlags, path, pathLength, flags, rights, inheritedRights, fdflags, fdPointer) => {
        if (fd !== directoryFd) return errno.badf;
        const entry = this.#open(this.#string(path, pathLength), flags, fdflags);
        if (typeof entry === 'number') return entry;
        let newFd = directoryFd + 1;
        while (this.#fds.has(newFd)) newFd += 1;
        this.#fds.set(newFd, entry);
        this.#view().setUint32(fdPointer, newFd, true);
        return 0;
      },
      fd_read: (fd, iovs, count, readPointer) => {
        const entry = this.#fds.get(fd);
        if (!entry || entry.sink) return errno.badf;
        if (entry.type === filetype.directory) return errno.isdir;
        let read = 0;
        for (const buffer of entry.file ? this.#buffers(iovs, count) : []) {
          const end = Math.min(entry.file.size, entry.position + buffer.length);
          const bytes = entry.file.data.subarray(entry.position, end);
          buffer.set(bytes);
          entry.position = end;
          read += bytes.length;
        }
        this.#view().setUint32(readPointer, read, true);
        return 0;
      },
      fd_write: (fd, iovs, count, writtenPointer) => {
        const entry = this.#fds.get(fd);
        if (entry?.type === filetype.directory) return errno.isdir;
        if (!entry?.sink && !entry?.file) return errno.badf;
        let written = 0;
        for (const buffer of this.#buffers(iovs, count)) {
          if (entry.sink) {
            entry.sink.push(buffer.slice());
          } else {
            if (entry.append) entry.position = entry.file.size;
            entry.file.write(buffer, entry.position);
            entry.position += buffer.length;
          }
          written += buffer.length;
        }
        this.#view().setUint32(writtenPointer, written, true);
        return 0;
      },
      fd_close: (fd) => (this.#fds.delete(fd) ? 0 : errno.badf),
      proc_exit: (status) => {
        throw new ProcessExit(status);
      },
    };
  }
}

// A call this layer does not provide: it fails, visibly.
function unprovided(name) {
  return () => {
    console.warn(`WASI call ${name} is not provided here: it answers ENOSYS`);
    return errno.nosys;
  };
}

function concatenate(chunks) {
  const bytes = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
  let offset = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, offset);
    offset += chunk.length;
  }
  return bytes;
}
