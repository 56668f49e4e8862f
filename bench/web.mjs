// The web page's speed, in Debian's chromium (headless), on the site the
// WASI build assembles, after the page's test has installed its modules:
//   cmake --workflow --preset wasi && cmake --workflow --preset web
//   node bench/web.mjs
// The page's weight: the bytes of the files a first visit fetches before
// the first run, and those its service worker keeps. Run to results shown:
// from a click on Run to the first frame after output.txt's hexadecimal
// view (#output-hex) changes, the last of the results to be filled in; the
// first run of a page just opened (from a link to the run, once the
// page is idle) and the later runs in the same page, median of RUNS (default
// 5) each, beside the native program started from node. A keystroke with
// 1 MB in input.txt and a run's results shown: what the page's script
// costs, in the keystroke's own event handlers and in all, with the lazy
// update of the hexadecimal view and the link that follows it (median of
// RUNS keystrokes). Many inputs: 1000 folders of threen, from a click on
// Run all to the first frame after the sentence said at the end, beside
// README.md's Many inputs command with the native program on the same
// folders (median of RUNS each).
// THROTTLE=3 slows every page's CPU three times (CDP's
// Emulation.setCPUThrottlingRate, any rate), for a fast machine to stand
// for a slow one: on 15 cores, 3 gave the page's runs about the times of
// the project's 2-core machine under load.
// WEB_SITE_DIR, NATIVE_PROGRAMS_DIR and WEB_TEST_MODULES (playwright-core's
// node_modules) default to the folders of the WASI build and the release
// build; CHROMIUM to Debian's.
import { spawnSync } from 'node:child_process';
import { copyFile, mkdir, mkdtemp, rm, stat, writeFile } from 'node:fs/promises';
import { availableParallelism, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const siteDir = process.env.WEB_SITE_DIR ?? join(root, 'build/web');
const nativeDir = process.env.NATIVE_PROGRAMS_DIR ?? join(root, 'build/release/bin');
const modules = process.env.WEB_TEST_MODULES ?? join(root, 'build/release/tests/web/node_modules');
const runs = Number(process.env.RUNS ?? 5);
const throttle = Number(process.env.THROTTLE ?? 1);
const slower = throttle !== 1 ? `, the CPU ${throttle} times slower` : '';
const { chromium } = await import(join(modules, 'playwright-core/index.mjs'));
const { serve } = await import(join(root, 'tests/web/server.mjs'));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;
const limit = 1024 * 1024;
const { programs } = await import(join(siteDir, 'programs.js'));
// Each program on the page's example, the Fibonacci programs at their largest n.
const largest = { fibbig: '32767', fibsmall: '32767' };
const cases = programs.map(({ name, example }) => [name, largest[name] ?? example.trimEnd()]);

// Milliseconds from a click on Run to the first frame after #output-hex
// changes. The click clears the results at once (results.js's begin()), so
// the change looked for is the view filled again.
const timeRun = (page) => page.evaluate(() => new Promise((resolve) => {
  const hex = document.getElementById('output-hex');
  const start = performance.now();
  document.getElementById('run').click();
  const observer = new MutationObserver(() => {
    if (hex.textContent === '') return;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
  });
  observer.observe(hex, { childList: true, characterData: true, subtree: true });
}));

// A page at `fragment`, once it has nothing left to do.
async function idlePage(context, origin, fragment = '') {
  const page = await context.newPage();
  if (throttle !== 1) await (await context.newCDPSession(page)).send('Emulation.setCPUThrottlingRate', { rate: throttle });
  await page.goto(`${origin}/#${fragment}`);
  await page.waitForLoadState('networkidle');
  await page.waitForTimeout(1000);
  return page;
}

// The native program on input.txt, from node, as the page's test runs it.
async function nativeRun(program, input) {
  const dir = await mkdtemp(join(tmpdir(), 'bench-web-'));
  try {
    await writeFile(join(dir, 'input.txt'), input);
    const start = performance.now();
    spawnSync(join(nativeDir, program), { cwd: dir });
    return performance.now() - start;
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// The files' bytes, in KB of 1024.
async function kilobytes(paths) {
  let bytes = 0;
  for (const path of new Set(paths)) bytes += (await stat(join(siteDir, path === '/' ? 'index.html' : path))).size;
  return `${(bytes / 1024).toFixed(1)} KB`;
}

// The first visit of a browser new to the site.
async function weight(context, origin) {
  const page = [];
  const kept = [];
  context.on('request', (request) => {
    const { pathname } = new URL(request.url());
    if (request.url().startsWith(origin)) (request.serviceWorker() ? kept : page).push(pathname);
  });
  await (await idlePage(context, origin)).close();
  const own = page.filter((path) => !path.endsWith('.wasm') && path !== '/sw.js');
  console.log(`A first visit, before the first run: the page's own files ${await kilobytes(own)}, `
    + `the program picked ${await kilobytes(page.filter((path) => path.endsWith('.wasm')))}; `
    + `the service worker keeps ${await kilobytes(kept)}.\n`);
}

async function runTimes(context, origin) {
  console.log(`Run to results shown, median of ${runs}${slower}:`);
  console.log('program  input        first run   later runs  native');
  for (const [program, input] of cases) {
    const first = [];
    const later = [];
    const native = [];
    for (let i = 0; i < runs; i += 1) {
      const page = await idlePage(context, origin, new URLSearchParams({ program, input }).toString());
      first.push(await timeRun(page));
      later.push(await timeRun(page));
      await page.close();
      native.push(await nativeRun(program, input));
    }
    console.log(`${program.padEnd(9)}${input.padEnd(13)}${ms(median(first)).padEnd(12)}`
      + `${ms(median(later)).padEnd(12)}${ms(median(native))}`);
  }
}

// Every event handler the page adds is timed, into window.handlerTime.
function timeHandlers() {
  window.handlerTime = 0;
  const add = EventTarget.prototype.addEventListener;
  EventTarget.prototype.addEventListener = function timed(type, listener, options) {
    const wrapped = function handler(...args) {
      const start = performance.now();
      try {
        return listener.apply(this, args);
      } finally {
        window.handlerTime += performance.now() - start;
      }
    };
    return add.call(this, type, wrapped, options);
  };
}

async function keystrokes(context, origin) {
  const texts = [
    ['1 MB of spaces', ' '.repeat(limit)],
    ['1 MB of short lines', 'x\n'.repeat(Math.floor(limit / 3))],
    ['1 MB of é', 'é'.repeat(limit / 2)],
  ];
  console.log(`\nA keystroke at the end of input.txt, the page's script, median of ${runs}${slower}:`);
  console.log('input.txt               handlers   in all');
  for (const [name, text] of texts) {
    const page = await idlePage(context, origin);
    await page.addInitScript(timeHandlers);
    await page.reload();
    await page.waitForTimeout(1000);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const scriptTime = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find(({ name: metric }) => metric === 'ScriptDuration').value * 1000;
    // As a paste would put it there (typing it takes the browser minutes).
    await page.getByLabel('input.txt', { exact: true }).evaluate((area, value) => {
      area.value = value;
      area.dispatchEvent(new InputEvent('input', { bubbles: true }));
      area.focus();
      area.setSelectionRange(value.length, value.length);
    }, text);
    await page.waitForTimeout(2000);
    // With results shown, a keystroke also checks whether they are still the form's.
    await timeRun(page);
    await page.getByLabel('input.txt', { exact: true }).focus();
    const handlers = [];
    const all = [];
    for (let i = 0; i < runs; i += 1) {
      const [handlersBefore, before] = [await page.evaluate(() => window.handlerTime), await scriptTime()];
      await page.keyboard.press('x');
      await page.waitForTimeout(1500); // the lazy update, and any other work it brings
      handlers.push(await page.evaluate(() => window.handlerTime) - handlersBefore);
      all.push(await scriptTime() - before);
    }
    console.log(`${name.padEnd(24)}${ms(median(handlers)).padEnd(11)}${ms(median(all))}`);
    await page.close();
  }
}

// A folder laid out as the clone: bin/ with the native `program`, and
// inputs/ with `count` folders, each with `input` as its input.txt.
async function manyFolders(program, input, count) {
  const clone = await mkdtemp(join(tmpdir(), 'bench-web-many-'));
  await mkdir(join(clone, 'bin'));
  await copyFile(join(nativeDir, program), join(clone, 'bin', program));
  for (let i = 0; i < count; i += 1) {
    await mkdir(join(clone, 'inputs', String(i)), { recursive: true });
    await writeFile(join(clone, 'inputs', String(i), 'input.txt'), input);
  }
  return clone;
}

async function many(context, origin) {
  const [program, input, count] = ['threen', '7', 1000];
  const clone = await manyFolders(program, input, count);
  try {
    const block = spawnSync(join(root, 'tests/readme/marked-block'), [join(root, 'README.md'), 'many inputs, first block'],
      { encoding: 'utf8' }).stdout.replace(/triarea/g, program);
    const native = [];
    for (let i = 0; i < runs; i += 1) {
      const start = performance.now();
      spawnSync('bash', ['-c', block], { cwd: clone, stdio: 'ignore' });
      native.push(performance.now() - start);
    }
    const page = await idlePage(context, origin);
    await page.getByLabel('Input folders').setInputFiles(join(clone, 'inputs'));
    await page.locator('#many-program').selectOption(program);
    const inPage = [];
    for (let i = 0; i < runs; i += 1) {
      inPage.push(await page.evaluate(() => new Promise((resolve) => {
        const message = document.getElementById('many-message');
        const start = performance.now();
        const observer = new MutationObserver(() => {
          if (!/ runs?: /.test(message.textContent)) return;
          observer.disconnect();
          requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
        });
        observer.observe(message, { childList: true, characterData: true, subtree: true });
        document.getElementById('run-all').click();
      })));
    }
    await page.close();
    console.log(`\nMany inputs, ${count} folders of ${program} (${input}), median of ${runs}, `
      + `${availableParallelism()} processors: in the page ${ms(median(inPage))}, `
      + `README.md's command with the native program ${ms(median(native))}.`);
  } finally {
    await rm(clone, { recursive: true, force: true });
  }
}

const server = await serve(siteDir);
const profile = await mkdtemp(join(tmpdir(), 'bench-web-profile-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--disable-quic'],
});
try {
  await weight(context, server.origin);
  await runTimes(context, server.origin);
  await keystrokes(context, server.origin);
  await many(context, server.origin);
} finally {
  await context.close();
  server.close();
  await rm(profile, { recursive: true, force: true });
}
