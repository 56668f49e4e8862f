// A chosen folder of input folders, laid out as for the README's Many
// inputs: each folder directly in it whose name does not start with a dot,
// and that holds a file at any depth, is one run. The program finds in its
// directory the folder's input.txt and output.txt (the only files the
// programs open) and its subfolders, by name; the folder's other files, and
// every file outside the runs, stay as they are, for results.zip.
import { inputLimit } from './link.js';

export const runLimit = 10000; // the most folders one Run all takes
const collator = new Intl.Collator('en', { numeric: true });
const programFiles = ['input.txt', 'output.txt'];

// The runs of the chosen files, [{ path, file }], each path from the chosen
// folder on ('inputs/first/input.txt'), in the order of their folders'
// names: { root, runs, others }. A run is { folder, files: its own files
// [{ name, file }], folders: its subfolders' names, deeper: the files in
// them [{ path, file }], over: the names of its program files over 1 MB,
// which keep it from running }; others are the files outside every run.
export function folderRuns(chosen) {
  const runs = new Map();
  const others = [];
  for (const { path, file } of chosen) {
    const [, folder, ...rest] = path.split('/');
    if (!rest.length || folder.startsWith('.')) {
      others.push({ path, file });
      continue;
    }
    if (!runs.has(folder)) runs.set(folder, { folder, files: [], folders: [], deeper: [], over: [] });
    const run = runs.get(folder);
    if (rest.length > 1) {
      if (!run.folders.includes(rest[0])) run.folders.push(rest[0]);
      run.deeper.push({ path, file });
      continue;
    }
    run.files.push({ name: rest[0], file });
    if (programFiles.includes(rest[0]) && file.size > inputLimit) run.over.push(rest[0]);
  }
  return {
    root: chosen[0]?.path.split('/')[0] ?? '',
    runs: [...runs.values()].sort((a, b) => collator.compare(a.folder, b.folder)),
    others,
  };
}

// What the program finds in the directory of `run`: its input.txt and
// output.txt, as chosen files, by name.
export function programFilesOf(run) {
  return Object.fromEntries(run.files.filter(({ name }) => programFiles.includes(name))
    .map(({ name, file }) => [name, file]));
}

// The entries of a dropped directory: readEntries gives them a batch at a
// time, until an empty one.
async function entries(directory) {
  const reader = directory.createReader();
  const all = [];
  for (;;) {
    const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
    if (!batch.length) return all;
    all.push(...batch);
  }
}

// The files of a folder dropped on the page, as the folder input gives
// them: [{ path, file }], every depth.
export async function droppedFiles(folder) {
  const chosen = [];
  const walk = async (directory, path) => {
    for (const entry of await entries(directory)) {
      const at = `${path}/${entry.name}`;
      if (entry.isDirectory) await walk(entry, at);
      else chosen.push({ path: at, file: await new Promise((resolve, reject) => entry.file(resolve, reject)) });
    }
  };
  await walk(folder, folder.name);
  return chosen;
}
