// results.zip: for every run, its folder as the run left it (its files,
// with the program's output.txt, report.txt with its standard output and
// status.txt with its exit status as a line), and every other chosen file
// as it was, all under the chosen folder's name. Unzipped, it is the tree
// the README's Many inputs command leaves. It is written a file at a time,
// each chosen file read a slice at a time, and what is written so far is
// folded into a Blob every few megabytes (which the browser may keep on
// disk), so that the page never holds all of it as its own bytes.
const sliceSize = 1 << 20;
const foldSize = 8 << 20;

// A date a zip's entry can hold (1980 to 2099), or undefined: the time it
// is written.
function zipTime(milliseconds) {
  const year = new Date(milliseconds).getFullYear();
  return year >= 1980 && year < 2100 ? milliseconds : undefined;
}

// The files a run made or changed, name -> bytes; none for a run that did
// not run.
function made(result) {
  if (!result) return new Map();
  const files = new Map([['report.txt', result.report]]);
  if (result.output) files.set('output.txt', result.output);
  if (!result.crash) files.set('status.txt', new TextEncoder().encode(`${result.status}\n`));
  return files;
}

// The zip of the chosen folder `chosen` (folders.js) after its runs, whose
// results (worker.js) `results` holds by run, null for a run that did not
// run; `progress(done, all)` hears of each file added.
export async function resultsZip({ root, runs, others }, results, progress = () => {}) {
  const { Zip, ZipDeflate } = await import('./fflate.js');
  let parts = [];
  let unfolded = 0;
  let failure = null;
  let end;
  const ended = new Promise((resolve) => {
    end = resolve;
  });
  const zip = new Zip((error, chunk, final) => {
    if (error) {
      failure = error;
      end();
      return;
    }
    parts.push(chunk);
    unfolded += chunk.length;
    if (unfolded >= foldSize) {
      parts = [new Blob(parts)];
      unfolded = 0;
    }
    if (final) end();
  });
  const add = async (path, content, mtime) => {
    const entry = new ZipDeflate(path, { level: 6, mtime });
    zip.add(entry);
    if (!(content instanceof Blob)) {
      entry.push(content, true);
      return;
    }
    let at = 0;
    do {
      const bytes = new Uint8Array(await content.slice(at, at + sliceSize).arrayBuffer());
      at += sliceSize;
      entry.push(bytes, at >= content.size);
    } while (at < content.size);
  };
  const entries = [];
  runs.forEach((run, i) => {
    const files = made(results[i]);
    for (const { name, file } of run.files) if (!files.has(name)) entries.push([`${root}/${run.folder}/${name}`, file]);
    for (const [name, bytes] of files) entries.push([`${root}/${run.folder}/${name}`, bytes]);
    for (const { path, file } of run.deeper) entries.push([path, file]);
  });
  for (const { path, file } of others) entries.push([path, file]);
  const now = Date.now();
  for (const [i, [path, content]] of entries.entries()) {
    await add(path, content, zipTime(content instanceof Blob ? content.lastModified ?? now : now));
    progress(i + 1, entries.length);
  }
  zip.end();
  await ended;
  if (failure) throw failure;
  return new Blob(parts, { type: 'application/zip' });
}
