// Drives mpboard.js as zarvex-vboard does: a child process with pipes, bytes in,
// the board's serial output back, and a temporary flash folder on the host.

import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const BRIDGE = fileURLToPath(new URL("../mpboard.js", import.meta.url));
const PROMPT = />>> $/;
const CONTINUATION = /\.\.\. +$/;
const BANNER =
  /MicroPython v\d+\.\d+\.\d+ on a virtual ESP8266 board; type "help\(\)" for more information\.\r\n/;
// Only guards against a hung board; no test depends on how fast it answers.
const PATIENCE_MS = 20000;

class Board {
  constructor(flash, args = []) {
    this.flash = flash;
    this.output = "";
    this.mark = 0;
    this.stderr = "";
    this.child = spawn(process.execPath, [BRIDGE, "--flash", flash, ...args], {
      stdio: "pipe",
    });
    this.child.stdout.on("data", (data) => (this.output += data.toString("latin1")));
    this.child.stderr.on("data", (data) => (this.stderr += data));
    this.exited = new Promise((resolve) =>
      this.child.on("exit", (code, signal) => resolve({ code, signal })),
    );
  }

  // A board on a fresh temporary flash folder holding `files`, at its first prompt.
  static async start(files = {}, args = []) {
    const flash = fs.mkdtempSync(path.join(os.tmpdir(), "mpboard-"));
    for (const [name, content] of Object.entries(files)) {
      fs.writeFileSync(path.join(flash, name), content);
    }
    const board = new Board(flash, args);
    board.boot = await board.until(PROMPT);
    return board;
  }

  // Sends raw bytes; the reply starts from here.
  write(text) {
    this.mark = this.output.length;
    this.child.stdin.write(text);
  }

  // Sends raw bytes; resolves with the board's reply once it ends with `end`.
  send(text, end = PROMPT) {
    this.write(text);
    return this.until(end);
  }

  // Resolves with the reply so far once it matches `end`.
  until(end) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const reply = this.output.slice(this.mark);
        if (!end.test(reply)) return;
        done();
        this.mark = this.output.length;
        resolve(reply);
      };
      const fail = (why) => {
        done();
        const reply = JSON.stringify(this.output.slice(this.mark));
        reject(new Error(`${why} waiting for ${end}; reply so far: ${reply}\n${this.stderr}`));
      };
      const onExit = () => fail("board exited");
      const timer = setTimeout(() => fail("no answer"), PATIENCE_MS);
      const done = () => {
        clearTimeout(timer);
        this.child.stdout.off("data", check);
        this.child.off("exit", onExit);
      };
      this.child.stdout.on("data", check);
      this.child.on("exit", onExit);
      check();
    });
  }

  file(name) {
    return path.join(this.flash, name);
  }

  async stop() {
    this.child.stdin.end();
    const timer = setTimeout(() => this.child.kill(), PATIENCE_MS);
    await this.exited;
    clearTimeout(timer);
    fs.rmSync(this.flash, { recursive: true, force: true });
  }
}

async function withBoard(files, body, args = []) {
  const board = await Board.start(files, args);
  try {
    await body(board);
  } finally {
    await board.stop();
  }
}

test("boot prints the board's banner and a prompt", async () => {
  await withBoard({}, async (board) => {
    assert.match(board.boot, new RegExp(`^\\r\\n${BANNER.source}>>> $`));
  });
});

test("the REPL echoes each line, prints its output, then one prompt", async () => {
  const exchanges = [
    ["print(1)\r\n", "print(1)\r\n1\r\n>>> "],
    ["\r\n", "\r\n>>> "],
    ["\r\n\r\n", "\r\n>>> \r\n>>> "],
    ["6 * 7\r\n", "6 * 7\r\n42\r\n>>> "],
    ["print('a\\nb')\r\n", "print('a\\nb')\r\na\r\nb\r\n>>> "],
    ["import sys; sys.version_info[:2]\r\n", "import sys; sys.version_info[:2]\r\n(3, 4)\r\n>>> "],
    ["import machine; machine.freq()\r\n", "import machine; machine.freq()\r\n80000000\r\n>>> "],
    ["len(machine.unique_id())\r\n", "len(machine.unique_id())\r\n4\r\n>>> "],
  ];
  await withBoard({}, async (board) => {
    for (const [line, reply] of exchanges) {
      assert.equal(await board.send(line), reply, JSON.stringify(line));
    }
  });
});

test("a CR LF split across writes is still one Enter", async () => {
  await withBoard({}, async (board) => {
    assert.equal(await board.send("print(5)\r"), "print(5)\r\n5\r\n>>> ");
    assert.equal(await board.send("\nprint(6)\r\n"), "print(6)\r\n6\r\n>>> ");
  });
});

test("a multi-line block gets continuation prompts and runs on the empty line", async () => {
  await withBoard({}, async (board) => {
    assert.match(await board.send("for i in range(2):\r\n", CONTINUATION), /^for i in range\(2\):\r\n\.\.\. /);
    assert.match(await board.send("    print(i * 10)\r\n", CONTINUATION), /print\(i \* 10\)\r\n\.\.\. /);
    assert.match(await board.send("\r\n"), /\r\n0\r\n10\r\n>>> $/);
  });
});

test("errors print a traceback and the board carries on", async () => {
  const failures = [
    ["1/0\r\n", /Traceback \(most recent call last\):\r\n.*\r\nZeroDivisionError: divide by zero\r\n>>> $/],
    ["undefined_name\r\n", /NameError: name 'undefined_name' isn't defined\r\n>>> $/],
    ["open('missing.txt')\r\n", /OSError: \[Errno 2\] ENOENT\r\n>>> $/],
    [
      `import errno, os; exec("try:\\n os.stat('missing.txt')\\nexcept OSError as e:\\n print(e.errno == errno.ENOENT)")\r\n`,
      /\r\nTrue\r\n>>> $/,
    ],
    ["def f(): f()\r\n\r\nf()\r\n", /RuntimeError: maximum recursion depth exceeded\r\n>>> $/],
  ];
  await withBoard({}, async (board) => {
    for (const [code, expected] of failures) {
      board.write(code);
      await board.until(expected); // each pattern ends with the final prompt
      assert.equal(await board.send("print('ok')\r\n"), "print('ok')\r\nok\r\n>>> ");
    }
  });
});

test("the flash is the host folder", async (t) => {
  const cases = [
    {
      name: "a file written on the board appears on the host and in os.listdir",
      lines: ["f = open('notes.txt', 'w')", "f.write('hello\\n')", "f.close()", "import os; print(os.listdir(''))"],
      reply: /\['notes\.txt'\]\r\n>>> $/,
      host: (board) => assert.equal(fs.readFileSync(board.file("notes.txt"), "utf8"), "hello\n"),
    },
    {
      name: "a file put on the host is listed, sized and read on the board",
      files: { "data.txt": "12345" },
      lines: ["import os; print(os.listdir(''), os.stat('data.txt')[6], open('data.txt').read())"],
      reply: /\['data\.txt'\] 5 12345\r\n>>> $/,
    },
    {
      name: "a script on the host runs with exec",
      files: { "x.py": "print('from x', 6 * 7)\n" },
      lines: ["exec(open('x.py').read())"],
      reply: /\r\nfrom x 42\r\n>>> $/,
    },
    {
      name: "CR LF content prints as lines",
      files: { "crlf.txt": "one\r\ntwo\r\n" },
      lines: ["print(open('crlf.txt').read(), end='')"],
      reply: /\r\none\r\ntwo\r\n>>> $/,
    },
    {
      name: "opening with 'w' replaces what the file held",
      files: { "old.txt": "a much longer old text" },
      lines: ["f = open('old.txt', 'w'); f.write('new'); f.close()", "print(open('old.txt').read())"],
      reply: /\r\nnew\r\n>>> $/,
      host: (board) => assert.equal(fs.readFileSync(board.file("old.txt"), "utf8"), "new"),
    },
    {
      name: "append and binary modes reach the host file",
      files: { "log.bin": "ab" },
      lines: ["f = open('log.bin', 'a'); f.write('cd'); f.close()", "f = open('log.bin', 'rb'); print(f.read()); f.close()"],
      reply: /b'abcd'\r\n>>> $/,
      host: (board) => assert.equal(fs.readFileSync(board.file("log.bin"), "latin1"), "abcd"),
    },
    {
      name: "os.remove deletes the host file",
      files: { "old.txt": "x", "keep.txt": "y" },
      lines: ["import os; os.remove('old.txt'); print(os.listdir(''))"],
      reply: /\['keep\.txt'\]\r\n>>> $/,
      host: (board) => assert.deepEqual(fs.readdirSync(board.flash), ["keep.txt"]),
    },
    {
      name: "the flash is the root: listed as the port lists it, stat modes without permissions",
      files: { "data.txt": "12345" },
      lines: [
        "import os; os.mkdir('/sub'); print(os.getcwd(), sorted(os.listdir('/')), sorted(os.ilistdir('/')))",
        "print(os.stat('/data.txt')[0], os.stat('data.txt')[6], os.stat('sub')[0], os.stat('/sub')[6])",
      ],
      reply: /\r\n32768 5 16384 0\r\n>>> $/,
      replies: [/\/ \['data\.txt', 'sub'\] \[\('data\.txt', 32768, 0, 5\), \('sub', 16384, 0, 0\)\]\r\n>>> $/],
    },
    {
      name: "absolute paths and os.chdir stay inside the flash",
      lines: [
        "import os; os.mkdir('sub'); os.chdir('/sub'); open('/sub/n.txt', 'w').write('x'); print(os.getcwd(), os.listdir())",
        "os.chdir('..'); os.chdir('..'); print(os.getcwd(), open('/sub/n.txt').read()); os.rename('/sub/n.txt', '/m.txt')",
        "os.remove('m.txt'); os.rmdir('/sub'); print(os.listdir('/'))",
      ],
      replies: [/\/sub \['n\.txt'\]\r\n>>> $/, /\r\n\/ x\r\n>>> $/],
      reply: /\[\]\r\n>>> $/,
    },
    {
      name: "a module in the flash's /lib imports",
      lines: ["import os; os.mkdir('/lib'); open('/lib/mine.py', 'w').write('X = 3')", "import mine; print(mine.X)"],
      reply: /\r\n3\r\n>>> $/,
      host: (board) => assert.equal(fs.readFileSync(board.file("lib/mine.py"), "utf8"), "X = 3"),
    },
    {
      name: "os.mkfs empties the folder, sub-folders too",
      files: { "a.py": "1", "b.txt": "2" },
      lines: ["import os; os.mkdir('lib'); open('lib/m.py', 'w').close()", "os.mkfs('/flash'); print(os.listdir(''))"],
      reply: /\[\]\r\n>>> $/,
      host: (board) => assert.deepEqual(fs.readdirSync(board.flash), []),
    },
  ];
  for (const row of cases) {
    await t.test(row.name, () =>
      withBoard(row.files, async (board) => {
        const replies = [];
        for (const line of row.lines) replies.push(await board.send(`${line}\r\n`));
        (row.replies ?? []).forEach((expected, i) => assert.match(replies[i], expected));
        assert.match(replies.at(-1), row.reply);
        row.host?.(board);
      }),
    );
  }
});

test("changes made on the host are seen by the board at once", async () => {
  await withBoard({}, async (board) => {
    await board.send("import os; f = open('a.txt', 'w'); f.write('1'); f.close(); os.stat('a.txt')[6]\r\n");
    fs.rmSync(board.file("a.txt"));
    fs.writeFileSync(board.file("b.txt"), "four");
    assert.match(await board.send("os.listdir(''), os.stat('b.txt')[6]\r\n"), /\(\['b\.txt'\], 4\)\r\n>>> $/);
    assert.match(await board.send("os.stat('a.txt')\r\n"), /OSError: \[Errno 2\] ENOENT\r\n>>> $/);
    await board.send("f = open('a.txt', 'w'); f.write('again'); f.close()\r\n");
    assert.equal(fs.readFileSync(board.file("a.txt"), "utf8"), "again");
  });
});

test("restarts", async (t) => {
  const cases = [
    {
      name: "machine.reset() stops the line, prints the banner and forgets state",
      send: "x = 5\r\nimport machine; machine.reset(); print('not reached')\r\n",
      reply: new RegExp(`machine\\.reset\\(\\); print\\('not reached'\\)\\r\\n\\r\\n${BANNER.source}>>> $`),
    },
    {
      name: "Ctrl-D soft-reboots",
      send: "x = 5\r\n\x04",
      reply: new RegExp(`MPY: soft reboot\\r\\n\\r\\n${BANNER.source}>>> $`),
    },
    {
      name: "main.py runs again after a reset",
      files: { "main.py": "print('main says hi')\n" },
      send: "x = 5\r\nimport machine; machine.reset()\r\n",
      reply: new RegExp(`main says hi\\r\\n\\r\\n${BANNER.source}>>> $`),
    },
  ];
  for (const row of cases) {
    await t.test(row.name, () =>
      withBoard(row.files, async (board) => {
        board.write(row.send);
        await board.until(row.reply);
        assert.match(await board.send("x\r\n"), /NameError: name 'x' isn't defined\r\n>>> $/);
      }),
    );
  }
});

test("the raw REPL runs code, stays raw over a soft reboot, and Ctrl-B leaves it", async () => {
  await withBoard({}, async (board) => {
    assert.equal(await board.send("\x01", /\r\n>$/), "\r\nraw REPL; CTRL-B to exit\r\n>");
    assert.equal(await board.send("print(6 * 7)\x04", /\x04>$/), "OK42\r\n\x04\x04>");
    assert.equal(await board.send("\x04", /\r\n>$/), "OK\r\nMPY: soft reboot\r\nraw REPL; CTRL-B to exit\r\n>");
    assert.match(await board.send("\x02"), new RegExp(`^\\r\\n${BANNER.source}>>> $`));
    assert.equal(await board.send("print(1)\r\n"), "print(1)\r\n1\r\n>>> ");
  });
});

test("main.py runs at power-up before the first prompt", async () => {
  await withBoard({ "main.py": "greeting = 'hi'\nprint('main ran')\n" }, async (board) => {
    assert.match(board.boot, new RegExp(`^main ran\\r\\n\\r\\n${BANNER.source}>>> $`));
    assert.equal(await board.send("greeting\r\n"), "greeting\r\n'hi'\r\n>>> ");
  });
});

test("Ctrl-C interrupts running code", async (t) => {
  // Each loop is running once the board has sent `running`; IDEs often send
  // Ctrl-C twice to be sure.
  const loops = [
    ["a printing loop", "print('tick'); time.sleep_ms(20)", /tick\r\n$/, "\x03"],
    ["a long sleep", "time.sleep(60)", /^\r\n$/, "\x03"],
    ["a long sleep, Ctrl-C twice", "time.sleep(60)", /^\r\n$/, "\x03\x03"],
  ];
  for (const [name, body, running, keys] of loops) {
    await t.test(name, () =>
      withBoard({}, async (board) => {
        await board.send("import time\r\n");
        await board.send("while True:\r\n", CONTINUATION);
        await board.send(`    ${body}\r\n`, CONTINUATION);
        await board.send("\r\n", running);
        assert.match(await board.send(keys), /KeyboardInterrupt: \r\n>>> $/);
        assert.equal(await board.send("print(2)\r\n"), "print(2)\r\n2\r\n>>> ");
      }),
    );
  }
});

test("input() reads a line from the serial line", async () => {
  await withBoard({}, async (board) => {
    assert.equal(await board.send("name = input('name? ')\r\n", /name\? $/), "name = input('name? ')\r\nname? ");
    assert.equal(await board.send("bob\r\n"), "bob\r\n>>> ");
    assert.equal(await board.send("name\r\n"), "name\r\n'bob'\r\n>>> ");
  });
});

test("a program reads bytes of every value from sys.stdin.buffer, Ctrl-C among them once disarmed", async () => {
  await withBoard({}, async (board) => {
    const every = Buffer.from(Array.from({ length: 256 }, (_, i) => i));
    const program =
      "import sys,micropython\nmicropython.kbd_intr(-1)\nprint('ready')\n" +
      "b=sys.stdin.buffer.read(518)\nmicropython.kbd_intr(3)\nprint(b.hex())\n";
    await board.send("\x01", /\r\n>$/);
    await board.send(`${program}\x04`, /ready\r\n$/);
    // CR LF and a lone LF arrive as sent: the line end handling is the REPL's, not the UART's.
    const sent = Buffer.concat([every, Buffer.from("\r\n\r\r\n\n"), Buffer.from(every).reverse()]);
    board.write(sent);
    const reply = await board.until(/\x04>$/);
    assert.equal(reply, `${sent.toString("hex")}\r\n\x04\x04>`);
    assert.equal(await board.send("print(2)\x04", /\x04>$/), "OK2\r\n\x04\x04>");
  });
});

test("a program sent in raw-paste mode prints while it runs, without the raw REPL's OK", async () => {
  await withBoard({}, async (board) => {
    await board.send("\x01", /\r\n>$/);
    assert.equal(await board.send("\x05A\x01", /R\x01..\x01$/s), "R\x01\x80\x00\x01");
    const program = "import sys\nprint('ready')\nprint(sys.stdin.buffer.read(1))\n";
    assert.equal(await board.send(`${program}\x04`, /ready\r\n$/), "\x04ready\r\n");
    assert.equal(await board.send("x", /\x04>$/), "b'x'\r\n\x04\x04>");
  });
});

test("the board exits when stdin closes, after running what it was sent", async () => {
  const board = await Board.start();
  board.child.stdin.end("print(3)\r\n");
  assert.deepEqual(await board.exited, { code: 0, signal: null });
  assert.match(board.output, /print\(3\)\r\n3\r\n>>> $/);
  fs.rmSync(board.flash, { recursive: true, force: true });
});

test("SIGTERM ends the board even while code runs", async () => {
  const board = await Board.start();
  await board.send("while True:\r\n", CONTINUATION);
  await board.send("    pass\r\n", CONTINUATION);
  await board.send("\r\n", /^\r\n$/);
  board.child.kill("SIGTERM");
  assert.deepEqual(await board.exited, { code: null, signal: "SIGTERM" });
  fs.rmSync(board.flash, { recursive: true, force: true });
});

test("ubinascii and os.rename behave as on the board", async () => {
  const exchanges = [
    ["import ubinascii as b; b.a2b_base64('QUJD'), b.a2b_base64(b'QUJD')\r\n", "(b'ABC', b'ABC')"],
    ["b.b2a_base64(b'\\x00\\xff')\r\n", "b'AP8=\\n'"],
    ["b.unhexlify('41ff'), b.hexlify(b'A\\xff')\r\n", "(b'A\\xff', b'41ff')"],
    ["import os; open('a','w').write('new'); open('b','w').write('old')\r\n", ""],
    ["os.rename('a', 'b'); open('b').read(), 'a' in os.listdir()\r\n", "('new', False)"],
  ];
  await withBoard({}, async (board) => {
    for (const [line, value] of exchanges) {
      const reply = await board.send(line);
      assert.ok(reply.includes(value), `${JSON.stringify(line)} gave ${JSON.stringify(reply)}`);
    }
  });
});

test("--fs-size limits the flash: a write past it fails with ENOSPC", async () => {
  await withBoard(
    {},
    async (board) => {
      const reply = await board.send("f=open('x','w'); f.write('y' * 500); f.write('z' * 600)\r\n");
      assert.match(reply, /OSError: 28/);
      await board.send("f.close()\r\n");
      assert.equal(fs.statSync(board.file("x")).size, 500);
    },
    ["--fs-size", "1000"],
  );
});

test("the hardware modules answer as on an ESP8266 with a BME280 and a wireless network", async (t) => {
  // Each group runs on one board, its lines in order; each line's reply holds `value`.
  const groups = {
    "machine.Pin and Signal": [
      ["from machine import Pin, Signal; p = Pin(2, Pin.OUT, value=1); p.value()", "\r\n1\r\n"],
      ["p.off(); p(), Pin(2).value()", "(0, 0)"],
      ["p.on(); p(), Pin(2)()", "(1, 1)"],
      ["Pin(0, Pin.IN, Pin.PULL_UP).value(), Pin(0).value(), Pin(4, Pin.IN).value()", "(1, 1, 0)"],
      ["d = Pin(5, Pin.OPEN_DRAIN); d(1); d.value()", "\r\n1\r\n"],
      ["s = Signal(Pin(2, Pin.OUT), invert=True); s.on(); Pin(2).value(), s.value()", "(0, 1)"],
      ["s.off(); Pin(2).value(), s()", "(1, 0)"],
      ["Signal(2, Pin.OUT).on(); Pin(2).value()", "\r\n1\r\n"],
      ["b = Pin(0, Pin.IN); irq = b.irq(trigger=Pin.IRQ_FALLING, handler=print); b.irq(handler=None)", ">>> "],
      ["Pin(7)", "ValueError: invalid pin"],
    ],
    "machine.ADC, I2C with the BME280, RTC": [
      ["import machine; 730 <= machine.ADC(0).read() <= 750", "True"],
      ["i2c = machine.I2C(scl=machine.Pin(5), sda=machine.Pin(4)); i2c.scan()", "[118]"],
      ["i2c.readfrom_mem(0x76, 0xD0, 1), i2c.readfrom_mem(0x76, 0x88, 2)", "(b'`', b'pk')"],
      ["i2c.writeto_mem(0x76, 0xF4, b'\\x25'); i2c.readfrom_mem(0x76, 0xF4, 1)", "b'%'"],
      ["i2c.writeto(0x76, b'\\xd0'); i2c.readfrom(0x76, 1)", "b'`'"],
      // Each reading of the results moves on; the first is the data sheet's example.
      ["r = [list(i2c.readfrom_mem(0x76, 0xF7, 6)) for _ in range(3)]; r", "[[101, 90, 192, 126, 237, 0], [101, 89, 16, 126, 243, 160], [101, 87, 96, 126, 250, 80]]"],
      ["machine.SoftI2C(scl=machine.Pin(5), sda=machine.Pin(4)).readfrom_mem(0x77, 0xD0, 1)", "OSError: [Errno 19] ENODEV"],
      ["r = machine.RTC(); r.datetime((2024, 2, 29, 3, 23, 59, 0, 0)); r.datetime()[:6]", "(2024, 2, 29, 3, 23, 59)"],
      ["r.memory(b'kept'); r.memory()", "b'kept'"],
      ["machine.reset_cause() == machine.PWRON_RESET", "True"],
    ],
    "network.WLAN, socket, esp, time, gc, sys.path": [
      ["import network, time; sta = network.WLAN(network.STA_IF); sta.active(True); sta.isconnected()", "False"],
      ["sta.connect('lab', 'secret'); sta.isconnected(), sta.status() == network.STAT_CONNECTING", "(False, True)"],
      ["time.sleep_ms(500); network.WLAN(network.STA_IF).isconnected(), sta.ifconfig()[0]", "(True, '192.168.1.58')"],
      ["sta.status() == network.STAT_GOT_IP, sta.config('essid')", "(True, 'lab')"],
      ["ap = network.WLAN(network.AP_IF); ap.active(), ap.ifconfig()[0]", "(True, '192.168.4.1')"],
      ["ap.active(False); ap.ifconfig()[0]", "'0.0.0.0'"],
      ["sta.disconnect(); sta.isconnected(), sta.ifconfig()[0]", "(False, '0.0.0.0')"],
      ["import socket; socket.getaddrinfo('0.0.0.0', 80)[0][-1]", "('0.0.0.0', 80)"],
      ["socket.getaddrinfo('example.com', 80)", "OSError: -2"],
      ["socket.socket().connect(('10.0.0.1', 80))", "OSError: [Errno 111] ECONNREFUSED"],
      ["import esp; esp.flash_size(), esp.osdebug(None)", "(4194304, None)"],
      ["time.ticks_diff(time.ticks_add(5, 10), 5), time.ticks_diff(3, 7)", "(10, -4)"],
      ["s = time.ticks_ms(); time.sleep_ms(50); time.ticks_diff(time.ticks_ms(), s) >= 50", "True"],
      ["import gc, sys; gc.mem_free() > 0, '/lib' in sys.path", "(True, True)"],
    ],
  };
  for (const [name, lines] of Object.entries(groups)) {
    await t.test(name, () =>
      withBoard({}, async (board) => {
        for (const [line, value] of lines) {
          const reply = await board.send(`${line}\r\n`);
          assert.ok(reply.includes(value), `${JSON.stringify(line)} gave ${JSON.stringify(reply)}`);
        }
      }),
    );
  }
});

test("machine.Timer callbacks run at the prompt and while code sleeps", async (t) => {
  // `setup` lines go first; the reply to `start` ends with `output`, and no callback
  // prints after it.
  const cases = [
    {
      name: "a one-shot timer fires once at the idle prompt",
      setup: [],
      start: "Timer(-1).init(period=50, mode=Timer.ONE_SHOT, callback=lambda t: print('once'))",
      output: /\r\n>>> once\r\n$/,
    },
    {
      name: "a periodic timer fires until it stops itself",
      setup: ["n = 0", "def tick(t):\r\n global n\r\n n += 1\r\n print('tick', n)\r\n if n == 3: t.deinit()\r\n"],
      start: "Timer(-1).init(period=30, callback=tick)",
      output: /\r\n>>> tick 1\r\ntick 2\r\ntick 3\r\n$/,
    },
    {
      name: "a timer fires while code sleeps",
      setup: ["seen = []", "t = Timer(-1, period=20, mode=Timer.PERIODIC, callback=lambda t: seen.append(1))"],
      start: "import time; time.sleep(0.3); t.deinit(); print(len(seen) >= 5)",
      output: /\r\nTrue\r\n>>> $/,
    },
  ];
  for (const row of cases) {
    await t.test(row.name, () =>
      withBoard({}, async (board) => {
        await board.send("from machine import Timer\r\n");
        for (const line of row.setup) await board.send(`${line}\r\n`);
        board.write(`${row.start}\r\n`);
        await board.until(row.output);
        await new Promise((resolve) => setTimeout(resolve, 300));
        assert.equal(await board.send("print('quiet')\r\n"), "print('quiet')\r\nquiet\r\n>>> ");
      }),
    );
  }
});

test("machine.deepsleep restarts the board as from deep sleep, RTC memory kept", async () => {
  await withBoard({}, async (board) => {
    board.write(
      "import machine; r = machine.RTC(); r.memory(b'7'); r.irq(trigger=r.ALARM0, wake=machine.DEEPSLEEP)\r\n" +
        "r.alarm(r.ALARM0, 300); machine.deepsleep(); print('not reached')\r\n",
    );
    const reply = await board.until(new RegExp(`deepsleep\\(\\); print\\('not reached'\\)\\r\\n\\r\\n${BANNER.source}>>> $`));
    assert.ok(!reply.includes("\r\nnot reached"), reply);
    assert.match(
      await board.send("import machine; machine.reset_cause() == machine.DEEPSLEEP_RESET, machine.RTC().memory()\r\n"),
      /\(True, b'7'\)\r\n>>> $/,
    );
    board.write("machine.reset()\r\n");
    await board.until(new RegExp(`${BANNER.source}>>> $`));
    assert.match(await board.send("import machine; machine.reset_cause() == machine.SOFT_RESET\r\n"), /True\r\n>>> $/);
  });
});
