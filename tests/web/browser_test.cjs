// The browser build in Debian's headless Chromium: the start screen, a room entered and
// fished by mouse (gold spent, a catch paid, a screenshot that shows the water), the balance
// kept across a reload, then the same by touch (one shot per tap, fire held by a finger),
// Escape and the back gesture as the back key, a seeded page replaying a headless run, and
// a page without IndexedDB playing on in memory.
// Prints the page's frame rate, the download's sizes and the time to the first start screen.
//   node browser_test.cjs WEB_BUILD [FISHGAME_EXECUTABLE ASSETS]
// Exit 77 (skipped) with one line where Chromium, puppeteer-core or the page is missing.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const SKIP = 77;
const webBuild = path.resolve(process.argv[2] || 'build-web');
const nativeGame = process.argv[3];
const nativeAssets = process.argv[4];
const outDir = path.join(webBuild, 'browser-test');

function skip(why) {
  console.log(`SKIPPED: browser test: ${why}`);
  process.exit(SKIP);
}

function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  return null;
}

const chromium = findChromium();
if (!chromium) skip('no chromium on the PATH (scripts/setup.sh installs it)');
if (!fs.existsSync(path.join(webBuild, 'fishgame.html'))) skip(`no page at ${webBuild}/fishgame.html (make web builds it)`);
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (e) {
  skip('puppeteer-core is not installed (make web installs it)');
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAIL'}: ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's files over HTTP on a free loopback port.
function serve(folder) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const server = http.createServer((req, res) => {
    const name = path.normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = path.join(folder, name);
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The page's canvas fills the 1136 x 640 viewport, so a design point (origin bottom left)
// is a page point with y flipped.
const VIEW = { width: 1136, height: 640 };
const at = (x, y) => ({ x, y: VIEW.height - y });
const START = at(568, 213);
const ROOM1 = at(208, 320);

async function dump(page) {
  return page.evaluate(() => window.fishgame.dump());
}

async function waitFor(page, what, test, timeoutMs = 30000) {
  const until = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < until) {
    last = await dump(page);
    if (last && test(last)) {
      check(true, what);
      return last;
    }
    await sleep(100);
  }
  check(false, `${what} (within ${timeoutMs / 1000} s; last scene ${last && last.scene})`);
  return last;
}

async function open(browser, query = '') {
  const page = await browser.newPage();
  await page.setViewport(VIEW);
  page.on('console', (m) => {
    if (/^\[(W|E)\]|rror/.test(m.text())) console.log(`  console: ${m.text()}`);
  });
  page.on('pageerror', (e) => check(false, `no script error on the page (${e.message})`));
  return page;
}

async function load(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.fishgame.status !== 'loading', { timeout: 60000 });
  check(await page.evaluate(() => window.fishgame.status) === 'running', 'the game starts in the page');
  return waitFor(page, 'the start screen shows', (d) => d.scene === 'LoginScene');
}

const gold = (d) => Number(d.player.goldShown);

// A screenshot's pixels, read in the page: how many colours and how much of it is water.
async function pixels(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const data = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let blue = 0;
    let dark = 0;
    for (let i = 0; i < data.length; i += 16) {
      colours.add((data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | data[i + 2] >> 3);
      if (data[i + 2] > data[i] + 20) blue++;
      if (data[i] + data[i + 1] + data[i + 2] < 30) dark++;
    }
    const n = data.length / 16;
    return { colours: colours.size, blue: blue / n, dark: dark / n };
  }, Buffer.from(png).toString('base64'));
}

// Sizes of what the page downloads, as served and gzip-compressed.
function downloadSizes() {
  const rows = [];
  for (const name of ['fishgame.html', 'fishgame.js', 'fishgame.wasm', 'fishgame.data']) {
    const bytes = fs.readFileSync(path.join(webBuild, name));
    rows.push({ name, raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length });
  }
  const mb = (n) => (n / 1e6).toFixed(2);
  const total = rows.reduce((a, r) => ({ raw: a.raw + r.raw, gzip: a.gzip + r.gzip }), { raw: 0, gzip: 0 });
  for (const r of rows) console.log(`figure: ${r.name} ${mb(r.raw)} MB, gzip ${mb(r.gzip)} MB`);
  console.log(`figure: download ${mb(total.raw)} MB, gzip ${mb(total.gzip)} MB`);
}

// Mouse: enter room 1, hold fire while sweeping until a catch pays; the screenshot and the
// page's frame rate come from this stretch of normal play.
async function playByMouse(page) {
  await page.mouse.click(START.x, START.y);
  await waitFor(page, 'a click on start opens the lobby', (d) => d.scene === 'LobbyScene');
  await page.mouse.click(ROOM1.x, ROOM1.y);
  const entered = await waitFor(page, 'a click on the first room opens the fishing screen', (d) => d.scene === 'GameScene');
  if (!entered || entered.scene !== 'GameScene') return null;
  await sleep(500);
  const before = gold(await dump(page));
  let low = before;
  let caught = null;
  await page.mouse.move(568, 300);
  await page.mouse.down();
  const until = Date.now() + 90000;
  for (let i = 1; Date.now() < until && !caught; ++i) {
    await page.mouse.move(200 + (i * 37) % 760, VIEW.height - (250 + (i * 53) % 350), { steps: 4 });
    for (let k = 0; k < 4 && !caught; ++k) {
      await sleep(120);
      const g = gold(await dump(page));
      if (g > low) caught = { from: low, to: g };
      low = Math.min(low, g);
    }
  }
  const stats = await page.evaluate(() => window.fishgame.stats());
  await page.mouse.up();
  check(low < before, `holding the mouse down fires: gold ${before} -> ${low}`);
  check(caught !== null, caught ? `a catch pays: gold ${caught.from} -> ${caught.to}` : 'a catch pays within 90 s');
  console.log(`figure: frame rate in normal play ${stats.fps.toFixed(1)} fps, ${stats.stepsPerSecond.toFixed(1)} steps/s,` +
              ` work per frame ${stats.workMeanMs.toFixed(2)} ms mean, ${stats.workWorstMs.toFixed(2)} ms worst`);

  fs.mkdirSync(outDir, { recursive: true });
  const shot = await page.screenshot({ path: path.join(outDir, 'fishing.png') });
  const p = await pixels(page, shot);
  check(p.colours > 300 && p.blue > 0.5 && p.dark < 0.2,
        `the screenshot shows the fishing screen's water (${p.colours} colours, ${(100 * p.blue).toFixed(0)}% blue, ` +
        `${(100 * p.dark).toFixed(0)}% black; ${path.join(outDir, 'fishing.png')})`);
  return stats;
}

// Let the last bullets land, then the store must reach the browser's storage within a second.
async function settleAndSave(page) {
  await waitFor(page, 'the last bullets and nets land', (d) => d.game && d.game.bullets === 0 && d.game.nets === 0, 20000);
  const settled = await dump(page);
  console.log(`  settled: gold ${settled.player.goldShown} (held ${settled.player.gold})`);
  const t0 = Date.now();
  while (!(await page.evaluate(() => window.fishgame.saved())) && Date.now() - t0 < 3000) await sleep(20);
  const ms = Date.now() - t0;
  check(ms <= 1000, `the store reaches the browser storage within a second (${ms} ms)`);
  return settled;
}

async function playByTouch(page, cdp) {
  await page.touchscreen.tap(START.x, START.y);
  await waitFor(page, 'a tap on start opens the lobby', (d) => d.scene === 'LobbyScene');
  await sleep(300);
  await page.touchscreen.tap(ROOM1.x, ROOM1.y);
  const game = await waitFor(page, 'a tap on the first room opens the fishing screen', (d) => d.scene === 'GameScene');
  if (!game || game.scene !== 'GameScene') return;
  await sleep(1000);
  // One tap, one shot: the browser's emulated mouse press after a touch must not fire again.
  const price = Number(game.game.cannon.price);
  const before = gold(await dump(page));
  await page.touchscreen.tap(568, 250);
  // A net that catches at once pays into the same balance: the shots in flight tell then.
  let inFlight = 0;
  for (let i = 0; i < 8; ++i) {
    await sleep(50);
    const d = await dump(page);
    inFlight = Math.max(inFlight, d.game.bullets + d.game.nets);
  }
  const after = gold(await dump(page));
  check(before - after === price || (inFlight === 1 && after > before - price),
        `one tap fires one shot: gold ${before} -> ${after} at ${price} a shot, ${inFlight} in flight`);

  // A finger held on the water keeps firing.
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  const held = gold(await dump(page));
  await touch('touchStart', 500, 300);
  for (let i = 0; i < 20; ++i) {
    await sleep(100);
    await touch('touchMove', 500 + 10 * i, 300 - 5 * i);
  }
  await touch('touchEnd');
  await sleep(300);
  const released = gold(await dump(page));
  check(held - released >= 3 * price, `a finger held for two seconds keeps firing: gold ${held} -> ${released}`);

  await page.keyboard.press('Escape');
  await waitFor(page, 'Escape on the fishing screen is the back key (the lobby)', (d) => d.scene === 'LobbyScene');
  await sleep(300);
  await page.goBack({ timeout: 5000 }).catch(() => null);
  await waitFor(page, "the browser's back gesture in the lobby asks whether to leave (dialog 103)",
                (d) => d.dialogs.some((x) => x.tag === 103), 5000);
}

// A page that takes no steps of its own replays a headless run step for step.
async function replayHeadless(browser, base) {
  if (!nativeGame || !fs.existsSync(nativeGame)) {
    console.log('note: no native executable given; the replay against a headless run is left out');
    return;
  }
  // Two calls, the finger held from the first into the second.
  const first = 'frames 120\ndown 500 300\nframes 240\n';
  const second = 'move 700 350\nframes 240\nup\nframes 120\n';
  const script = first + second;
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'fishgame-web-'));
  fs.writeFileSync(path.join(work, 'replay.txt'), script + `dump ${work}/headless.json\n`);
  execFileSync(nativeGame, ['--headless', '--seed', '7', '--room', '1', '--assets', nativeAssets, '--data-dir',
                            path.join(work, 'data'), '--script', path.join(work, 'replay.txt')], { stdio: 'ignore' });
  const headless = JSON.parse(fs.readFileSync(path.join(work, 'headless.json'), 'utf8'));
  fs.rmSync(work, { recursive: true, force: true });

  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(VIEW);
  await page.goto(`${base}?args=--seed%207%20--room%201%20--frames%200`);
  await page.waitForFunction(() => window.fishgame.status !== 'loading', { timeout: 60000 });
  check(await page.evaluate((a, b) => window.fishgame.run(a) + window.fishgame.run(b), first, second) === 0,
        'fishgame.run runs scripts, a finger held from one call into the next');
  check(await page.evaluate(() => window.fishgame.run('jump 3')) === -1, 'fishgame.run refuses a bad script');
  const web = await dump(page);
  const pick = (d) => JSON.stringify({ frame: d.frame, scene: d.scene, player: d.player, fish: d.game.fish,
                                       timer: d.game.groupTimer, cannon: d.game.cannon });
  check(pick(web) === pick(headless), `a seeded page replays a headless run: ${pick(web)}` +
        (pick(web) === pick(headless) ? '' : ` vs ${pick(headless)}`));
  await context.close();
}

// Without the page's storage (blocked, private mode) the game still plays, in memory, after
// one console line.
async function withoutStorage(browser, base) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(VIEW);
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { get: () => undefined }));
    await load(page, base);
    check(lines.some((l) => /saves stay in memory/.test(l)), 'unusable browser storage is a console line and the game plays on');
    await page.mouse.click(START.x, START.y);
    await waitFor(page, 'the start screen takes a click without the storage', (d) => d.scene === 'LobbyScene');
  } finally {
    await context.close();
  }
}

(async () => {
  const server = await serve(webBuild);
  const base = `http://127.0.0.1:${server.address().port}/fishgame.html`;
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--autoplay-policy=no-user-gesture-required', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium refuses root otherwise
  const browser = await puppeteer.launch({ executablePath: chromium, headless: 'new', args });
  try {
    downloadSizes();
    const page = await open(browser);
    await load(page, base);
    const first = await page.evaluate(() => window.fishgame.stats().firstDrawnMs.LoginScene);
    console.log(`figure: navigation to the first drawn start screen ${Math.round(first)} ms`);

    await playByMouse(page);
    const saved = await settleAndSave(page);
    await load(page, base);
    const back = await dump(page);
    check(back.player.goldShown === saved.player.goldShown && back.player.diamondsShown === saved.player.diamondsShown,
          `a reload keeps the balance: gold ${saved.player.goldShown} -> ${back.player.goldShown}, ` +
          `diamonds ${saved.player.diamondsShown} -> ${back.player.diamondsShown}`);

    await playByTouch(page, await page.createCDPSession());
    await replayHeadless(browser, base);
    await withoutStorage(browser, base);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failures.length === 0 ? 'browser test: all passed' : `browser test: ${failures.length} failed`);
  process.exit(failures.length === 0 ? 0 : 1);
})().catch((e) => {
  console.log(`FAIL: ${e.stack || e}`);
  process.exit(1);
});
