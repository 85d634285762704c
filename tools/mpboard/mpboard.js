// mpboard.js: a virtual MicroPython ESP8266 board on stdin/stdout.
//
// Usage:  node mpboard.js --flash DIR [--fs-size BYTES] [--hard-reset] [--corrupt-writes]
//                           [--no-raw-paste] [--no-kbd-intr]
//
// --no-raw-paste: the board is an older firmware that answers a request for
// raw-paste mode with "R" 0x00 (not offered) and stays in the raw REPL.
//
// --no-kbd-intr: the board's micropython module has no kbd_intr, as on a port
// built without it: a program cannot turn Ctrl-C off to read raw bytes.
//
// --hard-reset: the board starts after its reset pin was pulled (reset_cause() is
// HARD_RESET); zarvex-vboard starts a fresh process with it when its reset line
// is pulled.
//
// Runs the real MicroPython interpreter (its WebAssembly build from npm) in its
// interactive REPL and treats stdin/stdout as the board's serial line: raw
// bytes in, exactly what the board prints out, with CR LF line ends.
//
// DIR is the board's flash and is created if missing. As on the port, the
// flash is the file system's root "/" and the current folder (inside, DIR is
// mounted at /flash), so a file written on the board appears in DIR at once
// and a file put into DIR is seen by os.listdir("/"). os.ilistdir gives
// (name, type, inode, size), os.stat's mode is 0x8000 for a file and 0x4000
// for a folder; /lib in the flash is on sys.path. boot.py and main.py in DIR
// run at every start, as on a board.
//
// What the board does:
//   - each line sent is echoed, then its output, then the ">>> " prompt. An LF
//     straight after a CR is dropped, so a CR LF line end is a single Enter.
//   - Ctrl-C stops running code. One that arrives while the board starts up stops
//     boot.py and main.py before their first line, as the next of the stream of
//     Ctrl-Cs a rescuing IDE sends would on a board. Ctrl-D (or sys.exit()) soft-reboots; Ctrl-A /
//     Ctrl-B enter and leave the raw REPL (which stays raw over a soft reboot),
//     which offers raw-paste mode (Ctrl-E "A" Ctrl-A, windows of 128 bytes,
//     two on the way);
//     Ctrl-E is paste mode.
//   - machine.reset() stops the running code and restarts the board with a
//     fresh interpreter: banner, then a new prompt. os.mkfs(...) empties the
//     flash folder. input() and sys.stdin read from the serial line.
//   - the board's modules are the Python files in board/, on sys.path as /lib:
//     machine has Pin (no button is ever pressed: an input reads its pull-up),
//     Signal, Timer (callbacks run at the idle prompt and while code sleeps),
//     I2C/SoftI2C with a BME280 at 0x76 (25.08 C, 1006.53 hPa first, then
//     drifting a little with each reading), ADC(0) (about 740), RTC (datetime, memory, alarm), reset_cause() and deepsleep(): the
//     board is off until the RTC alarm (or the given time) ends, then boots with
//     DEEPSLEEP_RESET, its RTC memory kept. network.WLAN's station joins 0.3 s
//     after connect() (192.168.1.58); the access point is 192.168.4.1. socket
//     reaches no other host: names do not resolve (OSError -2), connect is
//     refused, accept waits until Ctrl-C. esp has the flash facts.
//   - should the interpreter itself fail, it prints "Fatal error" and reboots.
//   - os.rename replaces a file, as littlefs does; ubinascii converts Base64 and
//     hexadecimal text (str or bytes) as on the board. --fs-size BYTES limits
//     the flash: a write past it fails with ENOSPC. --corrupt-writes models a
//     failing flash: each file os.rename puts into place gets one byte changed,
//     its size kept.
//
// Limits of the WebAssembly build:
//   - running code notices Ctrl-C only while it prints, sleeps or reads the
//     clock: a loop doing none of these (while True: pass) can only be ended
//     by ending the process. Ctrl-C reaches running code only when stdin is a
//     pipe or socket (as when zarvex-vboard spawns this), not a terminal.
//   - sys.platform is "webassembly", and the heap is far larger than a real
//     ESP8266's.
//
// The process ends on SIGTERM at any time, or when stdin closes: the input
// received before then is run first, so code still running at that moment
// goes on until it ends or the process is terminated.

import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { loadMicroPython } from "@micropython/micropython-webassembly-pyscript";

const CTRL_A = 0x01;
const CTRL_B = 0x02;
const CTRL_C = 0x03;
const CTRL_D = 0x04;
const CTRL_E = 0x05;
const BACKSPACE = 0x08;
const LF = 0x0a;
const CR = 0x0d;
const DELETE = 0x7f;

const FLASH = "/flash";
const { version } = createRequire(import.meta.url)(
  "@micropython/micropython-webassembly-pyscript/package.json",
);
const BANNER = `MicroPython v${version} on a virtual ESP8266 board; type "help()" for more information.`;
// The REPL prints its own banner at start and on leaving the raw REPL.
const REPL_BANNER = /MicroPython v[^\r\n]*\r\nType "help\(\)" for more information\.\r\n/;
const withBoardBanner = (text) => text.replace(REPL_BANNER, `${BANNER}\r\n`);

const sleeper = new Int32Array(new SharedArrayBuffer(4));
const pause = (ms) => Atomics.wait(sleeper, 0, 0, ms);

// ---- serial output -------------------------------------------------------

// The interpreter ends its own lines with a bare LF, where the board's UART
// driver sends CR LF; so a CR goes before every LF that has none.
const serialOut = { bytes: [], last: -1, capture: null, skip: [] };

function emit(byte) {
  // Bytes the board does not send here, when they come next (the raw REPL's "OK" in raw-paste mode).
  if (serialOut.skip.length > 0) {
    if (serialOut.skip[0] === byte) {
      serialOut.skip.shift();
      return;
    }
    serialOut.skip = [];
  }
  if (serialOut.capture !== null) {
    serialOut.capture.push(byte);
    return;
  }
  if (byte === LF && serialOut.last !== CR) serialOut.bytes.push(CR);
  serialOut.bytes.push(byte);
  serialOut.last = byte;
  if (byte === LF || serialOut.bytes.length >= 4096) flush();
  pollWhileRunning();
}

function emitText(text, encoding = "utf8") {
  for (const byte of Buffer.from(text, encoding)) emit(byte);
}

// Written synchronously: running code blocks the event loop, and its output
// must still reach the IDE as it is printed.
function flush() {
  let data = Buffer.from(serialOut.bytes);
  serialOut.bytes = [];
  while (data.length > 0) {
    try {
      data = data.subarray(fs.writeSync(1, data));
    } catch (error) {
      if (error.code !== "EAGAIN") process.exit(0); // the other end is gone
      pause(1);
    }
  }
}

// Returns what the interpreter prints while `action` runs, instead of sending it.
function captureOutput(action) {
  serialOut.capture = [];
  try {
    action();
    return Buffer.from(serialOut.capture).toString("latin1");
  } finally {
    serialOut.capture = null;
  }
}

// ---- serial input --------------------------------------------------------

const serialIn = { bytes: [], head: 0, lastKey: -1, ended: false };

// Queues bytes from the IDE as the UART receives them, every value unchanged,
// so that a program reading sys.stdin gets them as sent. While code runs with
// Ctrl-C armed, Ctrl-C interrupts it instead of being queued; several at once
// (IDEs often send two) are one interrupt. micropython.kbd_intr(-1) disarms it,
// and then Ctrl-C is a byte like any other.
function receive(chunk, running) {
  let interrupted = false;
  for (const byte of chunk) {
    if (byte === CTRL_C && !running && !board.ready) board.interruptedAtBoot = true;
    if (!running || byte !== CTRL_C) {
      serialIn.bytes.push(byte);
    } else if (!interrupted) {
      interrupt();
      interrupted = true;
    }
  }
}

const pending = () => serialIn.head < serialIn.bytes.length;

function takeByte() {
  const byte = serialIn.bytes[serialIn.head++];
  if (!pending()) {
    serialIn.bytes = [];
    serialIn.head = 0;
  }
  return byte;
}

// The next key for the REPL or the line editor: an LF straight after a CR is
// dropped, as the IDE ends lines with CR LF and the REPL would take the LF as a
// key of its own. Undefined when that LF was the last byte queued.
function takeKey() {
  const byte = takeByte();
  const lfAfterCr = byte === LF && serialIn.lastKey === CR;
  serialIn.lastKey = byte;
  if (!lfAfterCr) return byte;
  return pending() ? takeKey() : undefined;
}

// While the interpreter runs, the event loop is blocked and stdin is read
// directly. Node has made a stdin pipe non-blocking: EAGAIN means "nothing yet".
const stdinPollable = (() => {
  try {
    const stat = fs.fstatSync(0);
    return stat.isFIFO() || stat.isSocket();
  } catch {
    return false;
  }
})();
const readBuffer = Buffer.alloc(4096);

function readStdinNow() {
  try {
    const count = fs.readSync(0, readBuffer, 0, readBuffer.length, null);
    if (count === 0) serialIn.ended = true;
    return readBuffer.subarray(0, count);
  } catch (error) {
    if (error.code !== "EAGAIN") serialIn.ended = true;
    return null;
  }
}

function readByteBlocking() {
  while (!pending()) {
    if (serialIn.ended) return null;
    flush();
    const chunk = readStdinNow();
    if (chunk) receive(chunk, false);
    else pause(10);
  }
  return takeByte();
}

// The line editor behind input(): echoes, handles backspace, ends on Enter.
// Returns null on Ctrl-C or when stdin has closed.
function readLine(prompt) {
  emitText(prompt);
  const line = [];
  for (;;) {
    let byte = readByteBlocking();
    if (byte === LF && serialIn.lastKey === CR) byte = readByteBlocking();
    if (byte !== null) serialIn.lastKey = byte;
    if (byte === null || byte === CTRL_C) {
      emitText("\r\n");
      return null;
    }
    if (byte === CR || byte === LF) break;
    if (byte === BACKSPACE || byte === DELETE) {
      if (line.pop() !== undefined) emitText("\b \b");
      continue;
    }
    line.push(byte);
    emit(byte);
  }
  emitText("\r\n");
  return Buffer.from(line).toString();
}

// ---- Ctrl-C and the clock ------------------------------------------------

// The interpreter arms Ctrl-C only while it runs code.
const codeRunning = () => board.mp?._module._mp_hal_get_interrupt_char() === CTRL_C;

let lastPoll = 0;

function pollWhileRunning() {
  const now = Date.now();
  if (now - lastPoll < 10) return;
  lastPoll = now;
  flush();
  if (!stdinPollable || serialIn.ended || !codeRunning()) return;
  const chunk = readStdinNow();
  if (chunk) receive(chunk, true);
}

// sleep() spins on the millisecond clock without looking for Ctrl-C, so an
// interrupt also moves that clock on by 2^31 ms: a wait in progress ends at
// once, and time.ticks_ms(), which keeps only the low 30 bits, does not jump.
let clockSkew = 0;

function interrupt() {
  board.mp._module._mp_sched_keyboard_interrupt();
  clockSkew = (clockSkew + 2 ** 31) % 2 ** 32;
}

// Every read of the clock checks for Ctrl-C. After many reads within one
// millisecond (sleep() spinning) the process naps, so that a sleeping board
// does not keep a CPU core busy.
let lastMs = -1;
let readsThisMs = 0;

function boardClock(ms) {
  pollWhileRunning();
  if (ms !== lastMs) {
    lastMs = ms;
    readsThisMs = 0;
  } else if (++readsThisMs > 100) {
    pause(1);
  }
  return (ms + clockSkew) | 0;
}

// File errors come back from the runtime with Emscripten's errno numbers,
// while MicroPython's errno module has Linux's: without this, e.errno ==
// errno.ENOENT fails and errors print as "OSError: 44", not "[Errno 2] ENOENT".
// EINTR is left alone: the interpreter's C code compares it with its own.
const LINUX_ERRNO = new Map([
  [63, 1], [44, 2], [29, 5], [8, 9], [6, 11], [48, 12], [2, 13], [10, 16], [20, 17],
  [75, 18], [54, 20], [31, 21], [28, 22], [33, 24], [51, 28], [70, 29], [37, 36], [55, 39],
]);
const linuxErrno = (errno) => LINUX_ERRNO.get(errno) ?? errno;

// The package has no hooks for its clock or its system calls, so those
// imports are wrapped as the WebAssembly module is instantiated.
function wrapImports(imports) {
  for (const [name, call] of Object.entries(imports)) {
    if (name === "mp_js_ticks_ms") {
      imports[name] = () => boardClock(call());
    } else if (name.startsWith("__syscall_")) {
      // these return -errno on failure
      imports[name] = (...args) => {
        const result = call(...args);
        return result < 0 ? -linuxErrno(-result) : result;
      };
    } else if (name.startsWith("fd_")) {
      imports[name] = (...args) => linuxErrno(call(...args)); // these return errno
    }
  }
}

const instantiate = WebAssembly.instantiate;
WebAssembly.instantiate = (source, imports) => {
  // the runtime passes one object under two names: wrap it once
  new Set(Object.values(imports)).forEach(wrapImports);
  return instantiate(source, imports);
};

// ---- flash ---------------------------------------------------------------

// Node error codes as Emscripten errno numbers.
const ERRNO = {
  EACCES: 2, EBUSY: 10, EEXIST: 20, EINVAL: 28, EIO: 29, EISDIR: 31,
  ENOENT: 44, ENOSPC: 51, ENOTDIR: 54, ENOTEMPTY: 55, EPERM: 63, EXDEV: 75,
};
const S_IFMT = 0o170000;
const DIR_MODE = 0o40777;
const FILE_MODE = 0o100666;
const ACCESS = [fs.constants.O_RDONLY, fs.constants.O_WRONLY, fs.constants.O_RDWR];
const SEEK_CUR = 1;
const SEEK_END = 2;

// This build has no NODEFS, so this Emscripten file system hands every call
// straight to the host folder. Nodes are not kept in Emscripten's cache: each
// path lookup asks the host again, so changes made there are seen at once.
function hostFolderFs(FS, hostRoot) {
  const hostPath = (node) => {
    const names = [];
    for (; node.parent !== node; node = node.parent) names.unshift(node.name);
    return path.join(hostRoot, ...names);
  };
  const childPath = (parent, name) => path.join(hostPath(parent), name);

  const onHost = (call) => {
    try {
      return call();
    } catch (error) {
      if (error instanceof FS.ErrnoError) throw error;
      throw new FS.ErrnoError(ERRNO[error.code] ?? ERRNO.EIO);
    }
  };

  const nodeOps = {
    getattr(node) {
      const stat = onHost(() => fs.statSync(hostPath(node)));
      // As littlefs reports them: the kind of entry without permissions, folders sized 0.
      const isDir = FS.isDir(node.mode);
      return {
        dev: 1, ino: node.id, mode: node.mode & S_IFMT, nlink: 1, uid: 0, gid: 0, rdev: 0,
        size: isDir ? 0 : stat.size, atime: stat.atime, mtime: stat.mtime, ctime: stat.ctime,
        blksize: 4096, blocks: Math.ceil(stat.size / 4096),
      };
    },
    setattr(node, attr) {
      if (attr.size !== undefined) onHost(() => fs.truncateSync(hostPath(node), attr.size));
    },
    lookup(parent, name) {
      const stat = onHost(() => fs.statSync(childPath(parent, name)));
      return newNode(parent, name, stat.isDirectory());
    },
    mknod(parent, name, mode) {
      const target = childPath(parent, name);
      if (FS.isDir(mode)) onHost(() => fs.mkdirSync(target));
      else if (FS.isFile(mode)) onHost(() => fs.closeSync(fs.openSync(target, "wx")));
      else throw new FS.ErrnoError(ERRNO.EPERM);
      return newNode(parent, name, FS.isDir(mode));
    },
    rename(node, newParent, newName) {
      const target = childPath(newParent, newName);
      onHost(() => fs.renameSync(hostPath(node), target));
      node.name = newName;
      if (corruptWrites && FS.isFile(node.mode)) onHost(() => flipMiddleByte(target));
    },
    unlink: (parent, name) => onHost(() => fs.unlinkSync(childPath(parent, name))),
    rmdir: (parent, name) => onHost(() => fs.rmdirSync(childPath(parent, name))),
    readdir: (node) => [".", "..", ...onHost(() => fs.readdirSync(hostPath(node)))],
  };

  // Emscripten itself truncates, creates and appends (by seeking to the end);
  // the host file is opened with the access mode alone.
  const streamOps = {
    open(stream) {
      if (!FS.isFile(stream.node.mode)) return;
      const access = ACCESS[stream.flags & 3] ?? fs.constants.O_RDWR;
      stream.hostFd = onHost(() => fs.openSync(hostPath(stream.node), access));
    },
    close(stream) {
      if (stream.hostFd !== undefined) onHost(() => fs.closeSync(stream.hostFd));
    },
    read: (stream, buffer, offset, length, position) =>
      onHost(() => fs.readSync(stream.hostFd, buffer, offset, length, position)),
    write(stream, buffer, offset, length, position) {
      const size = onHost(() => fs.fstatSync(stream.hostFd).size);
      const growth = Math.max(0, (position ?? size) + length - size);
      if (growth > 0 && flashUsed() + growth > flashCapacity) throw new FS.ErrnoError(ERRNO.ENOSPC);
      return onHost(() => fs.writeSync(stream.hostFd, buffer, offset, length, position));
    },
    llseek(stream, offset, whence) {
      let base = 0;
      if (whence === SEEK_CUR) base = stream.position;
      if (whence === SEEK_END) base = onHost(() => fs.fstatSync(stream.hostFd).size);
      if (base + offset < 0) throw new FS.ErrnoError(ERRNO.EINVAL);
      return base + offset;
    },
  };

  function newNode(parent, name, isDir) {
    const node = FS.createNode(parent, name, isDir ? DIR_MODE : FILE_MODE, 0);
    FS.hashRemoveNode(node);
    node.node_ops = nodeOps;
    node.stream_ops = streamOps;
    return node;
  }

  return { mount: () => newNode(null, "/", true) };
}

function flipMiddleByte(file) {
  const bytes = fs.readFileSync(file);
  if (bytes.length === 0) return;
  bytes[bytes.length >> 1] ^= 0x01;
  fs.writeFileSync(file, bytes);
}

// Bytes in the flash folder's files, counted as the file system's use.
function flashUsed() {
  let used = 0;
  const visit = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const full = path.join(folder, entry.name);
      if (entry.isDirectory()) visit(full);
      else if (entry.isFile()) used += fs.statSync(full).size;
    }
  };
  visit(flashDir);
  return used;
}

function eraseFlash() {
  for (const name of fs.readdirSync(flashDir)) {
    fs.rmSync(path.join(flashDir, name), { recursive: true, force: true });
  }
  board.mp.FS.chdir(FLASH); // the current folder may have been inside
}

// ---- board ---------------------------------------------------------------

// The board's own modules (machine, network, esp, socket, ...) are the Python files
// in board/, copied at every start into the interpreter's /lib: on sys.path and outside
// the flash. The flash's own lib folder (the board's /lib) follows it on sys.path.
const BOARD_MODULES = fileURLToPath(new URL("board/", import.meta.url));
const boardModules = fs
  .readdirSync(BOARD_MODULES)
  .filter((name) => name.endsWith(".py"))
  .map((name) => [name, fs.readFileSync(path.join(BOARD_MODULES, name), "utf8")]);

// machine.reset_cause() values of the ESP8266 port.
const RESET_CAUSE = { powerOn: 0, soft: 4, deepSleep: 5, hard: 6 };

const board = {
  mp: null,
  ready: false,
  resetRequested: false,
  rawRepl: false,
  resetCause: RESET_CAUSE.powerOn,
  interruptedAtBoot: false, // a Ctrl-C came while the board started: boot.py and main.py stop
  sleepMs: undefined, // set by machine.deepsleep(): null sleeps until the process ends
  rtcMemory: "", // hexadecimal; RTC memory outlives a deep sleep
  helpers: null,
  asleep: false,
  timersArmed: 0,
};

const hostModule = {
  reset() {
    board.resetRequested = true;
    board.resetCause = RESET_CAUSE.soft;
    return null;
  },
  deepsleep(ms) {
    board.resetRequested = true;
    board.sleepMs = ms ?? null;
    return null;
  },
  reset_cause: () => board.resetCause,
  timers_armed(count) {
    board.timersArmed = count;
    return null;
  },
  rtc_memory(hex) {
    if (hex === undefined) return board.rtcMemory;
    board.rtcMemory = hex;
    return null;
  },
  mkfs() {
    eraseFlash();
    return null;
  },
  readline: (prompt) => readLine(prompt),
};

// Puts a micropython module without kbd_intr where import finds it first.
const WITHOUT_KBD_INTR = `
def _firmware():
    import sys, micropython
    class Micropython:
        def __getattr__(self, name):
            if name == "kbd_intr":
                raise AttributeError(name)
            return getattr(micropython, name)
    sys.modules["micropython"] = Micropython()
_firmware()
del _firmware
`;

const isFlashFile = (name) => fs.statSync(path.join(flashDir, name), { throwIfNoEntry: false })?.isFile();

// Starts a fresh interpreter, as the board does at power-up or reset. A soft
// reboot (Ctrl-D, sys.exit()) says so and keeps a raw REPL raw, as a board does.
async function boot({ soft = false, raw = false } = {}) {
  board.ready = false;
  board.resetRequested = false;
  board.interruptedAtBoot = false;
  board.timersArmed = 0;
  const mp = await loadMicroPython({
    stdin: readByteBlocking, // sys.stdin: raw bytes without echo, as from a UART
    stdout: (bytes) => emit(bytes[0]),
    stderr: (bytes) => emit(bytes[0]),
    linebuffer: false,
  });
  board.mp = mp;
  mp.FS.mkdir(FLASH);
  mp.FS.mount(hostFolderFs(mp.FS, flashDir), {}, FLASH);
  mp.FS.chdir(FLASH);
  mp.FS.mkdir("/lib");
  for (const [name, text] of boardModules) mp.FS.writeFile(`/lib/${name}`, text);
  mp.registerJsModule("_boardhost", hostModule);
  const helpers = mp.pyimport("_board");
  board.helpers = helpers;
  if (!kbdIntr) mp.runPython(WITHOUT_KBD_INTR);

  if (soft) emitText("MPY: soft reboot\r\n");
  for (const name of raw ? ["boot.py"] : ["boot.py", "main.py"]) {
    if (!isFlashFile(name)) continue;
    try {
      helpers.run_file(name, mp.globals.__dict__, board.interruptedAtBoot);
    } catch {
      // a Ctrl-C landing after run_file's own handler: nothing left to stop
    }
    if (board.resetRequested) return restart(); // reset or deep sleep from boot.py or main.py
  }

  const greeting = captureOutput(() => {
    mp.replInit();
    if (raw) mp.replProcessChar(CTRL_A);
  });
  emitText(raw ? "raw REPL; CTRL-B to exit\r\n>" : withBoardBanner(greeting));
  board.rawRepl = raw;
  board.rawLineEmpty = raw;
  rawPaste.request = [];
  rawPaste.active = false;
  board.ready = true;
  pump();
}

function restart(options) {
  if (board.sleepMs !== undefined) return deepSleep();
  boot(options).catch((error) => {
    process.stderr.write(`mpboard: cannot start the interpreter: ${error.stack}\n`);
    process.exit(1);
  });
}

// The chip is off until its RTC alarm wakes it; what the serial line sends meanwhile is lost.
function deepSleep() {
  const ms = board.sleepMs;
  board.sleepMs = undefined;
  board.ready = false;
  board.asleep = true;
  board.mp = null;
  flush();
  if (serialIn.ended) process.exit(0);
  if (ms === null) return;
  setTimeout(() => {
    serialIn.bytes = [];
    serialIn.head = 0;
    board.resetCause = RESET_CAUSE.deepSleep;
    board.asleep = false;
    restart();
  }, ms);
}

// Timers fire between two inputs as well: the REPL waits, the board goes on.
const TIMER_POLL_MS = 10;
setInterval(() => {
  if (!board.ready || !board.timersArmed || board.resetRequested || codeRunning()) return;
  board.helpers.run_timers();
  flush();
  if (board.resetRequested) restart();
}, TIMER_POLL_MS);

// Feeds queued bytes to the REPL one at a time, as the UART would.
function pump() {
  while (board.ready) {
    if (board.resetRequested) return restart();
    if (!pending()) break;
    const byte = takeKey();
    if (byte === undefined) break;
    let status;
    try {
      status = feed(byte);
    } catch (error) {
      // A trap inside the interpreter: a real board would reboot as well.
      board.mp = null;
      emitText(`\r\nFatal error: ${error.message}\r\n`);
      return restart();
    }
    if (board.resetRequested) return restart();
    if (status !== 0) return restart({ soft: true, raw: board.rawRepl });
  }
  flush();
  if ((board.ready || board.asleep) && serialIn.ended && !pending()) process.exit(0);
}

// Ctrl-A at an empty prompt enters the raw REPL and Ctrl-B leaves it with a
// banner; the answer tells which mode the REPL is in. On an empty raw line,
// Ctrl-E "A" Ctrl-A asks for raw-paste mode.
function feed(byte) {
  const repl = board.mp;
  if (board.rawRepl) {
    if (rawPaste.active) return pasteByte(byte);
    if (rawPaste.request.length > 0 || (byte === CTRL_E && board.rawLineEmpty)) {
      const asked = rawPasteRequest(byte);
      if (asked !== undefined) return asked;
    }
    board.rawLineEmpty = byte === CTRL_D || byte === CTRL_A;
  }
  if (byte !== CTRL_A && byte !== CTRL_B) return repl.replProcessChar(byte);
  let status;
  const answer = captureOutput(() => (status = repl.replProcessChar(byte)));
  if (answer.includes("raw REPL; CTRL-B to exit")) board.rawRepl = true;
  else if (answer.includes(">>> ")) board.rawRepl = false;
  board.rawLineEmpty = board.rawRepl;
  emitText(withBoardBanner(answer), "latin1");
  return status;
}

// ---- raw-paste mode ------------------------------------------------------
// The IDE sends a window of bytes for each Ctrl-A the board sends, then Ctrl-D;
// the board acknowledges with Ctrl-D and answers as in the raw REPL, without
// its "OK".

const RAW_PASTE_WINDOW = 128;
const rawPaste = { request: [], active: false, code: [], offered: true };

// Collects Ctrl-E "A" Ctrl-A. Returns the REPL status when the byte was taken,
// undefined when the bytes held so far go to the raw REPL after all.
function rawPasteRequest(byte) {
  const expected = [CTRL_E, 0x41, CTRL_A][rawPaste.request.length];
  if (byte === expected) {
    rawPaste.request.push(byte);
    if (rawPaste.request.length < 3) return 0;
    rawPaste.request = [];
    if (!rawPaste.offered) {
      // Firmware without raw-paste mode: the raw REPL stays as it was.
      emit(0x52); // "R"
      emit(0x00); // not offered
      return 0;
    }
    rawPaste.active = true;
    rawPaste.code = [];
    emit(0x52); // "R"
    emit(0x01); // offered
    emit(RAW_PASTE_WINDOW & 0xff);
    emit(RAW_PASTE_WINDOW >> 8);
    // Its buffer holds two windows: the first flow-control byte follows at once, so the
    // sender keeps a window on the way while the board takes the other.
    emit(0x01);
    return 0;
  }
  const held = rawPaste.request;
  rawPaste.request = [];
  for (const heldByte of held) {
    const status = board.mp.replProcessChar(heldByte);
    if (status !== 0) return status;
  }
  board.rawLineEmpty = false;
  return undefined;
}

function pasteByte(byte) {
  if (byte === CTRL_C) {
    // As the firmware does: Ctrl-C ends the transfer (0x04 to the host) and raises
    // KeyboardInterrupt while compiling; the raw REPL reports it and prompts again. A host
    // that went away halfway leaves the board reachable this way.
    rawPaste.active = false;
    rawPaste.code = [];
    board.rawLineEmpty = true;
    emit(CTRL_D);
    emitText("\x04KeyboardInterrupt: \r\n\x04>", "latin1");
    return 0;
  }
  if (byte !== CTRL_D) {
    rawPaste.code.push(byte);
    // Room for another window once this one has been taken.
    if (rawPaste.code.length % RAW_PASTE_WINDOW === 0) emit(0x01);
    return 0;
  }
  rawPaste.active = false;
  emit(CTRL_D);
  const repl = board.mp;
  let status = 0;
  const answer = captureOutput(() => {
    for (const codeByte of rawPaste.code) {
      status = repl.replProcessChar(codeByte);
      if (status !== 0) return;
    }
  });
  rawPaste.code = [];
  board.rawLineEmpty = true;
  if (status !== 0) {
    emitText(answer, "latin1");
    return status;
  }
  // The program's output reaches the line as it prints, as from a board, for a sender that
  // answers it while it runs.
  serialOut.skip = [0x4f, 0x4b]; // "OK"
  status = repl.replProcessChar(CTRL_D);
  serialOut.skip = [];
  return status;
}

// ---- main ----------------------------------------------------------------

let flashDir;
let flashCapacity = 3 * 1024 * 1024;
let corruptWrites = false;
let kbdIntr = true;
try {
  const { values } = parseArgs({
    options: {
      flash: { type: "string" },
      "fs-size": { type: "string" },
      "hard-reset": { type: "boolean" },
      "corrupt-writes": { type: "boolean" },
      "no-raw-paste": { type: "boolean" },
      "no-kbd-intr": { type: "boolean" },
    },
  });
  corruptWrites = Boolean(values["corrupt-writes"]);
  if (values["hard-reset"]) board.resetCause = RESET_CAUSE.hard;
  if (values["no-raw-paste"]) rawPaste.offered = false;
  if (values["no-kbd-intr"]) kbdIntr = false;
  if (!values.flash) throw new Error("--flash DIR is required");
  if (values["fs-size"] !== undefined) {
    flashCapacity = Number(values["fs-size"]);
    if (!Number.isSafeInteger(flashCapacity) || flashCapacity < 0) throw new Error("bad --fs-size");
  }
  flashDir = path.resolve(values.flash);
  fs.mkdirSync(flashDir, { recursive: true });
} catch (error) {
  process.stderr.write(`mpboard: ${error.message}\nusage: node mpboard.js --flash DIR [--fs-size BYTES] [--hard-reset] [--corrupt-writes] [--no-raw-paste] [--no-kbd-intr]\n`);
  process.exit(2);
}

// SIGTERM keeps Node's default action, which ends the process even while
// Python code holds the event loop; a handler of ours could not run then.
if (process.stdin.isTTY) process.stdin.setRawMode(true);
process.stdin.on("data", (chunk) => {
  receive(chunk, false);
  pump();
});
const endOfInput = () => {
  serialIn.ended = true;
  pump();
};
process.stdin.on("end", endOfInput);
process.stdin.on("error", endOfInput);

restart();
