# What the board adds to the interpreter at every start.
import builtins, io, micropython, os, sys
import _boardhost
import _fs
import _timers  # its time.sleep* wake for the timers


def mkfs(*args):
    _boardhost.mkfs()


# The build's own input() spins for ever waiting for a key.
def input(prompt=""):
    line = _boardhost.readline(str(prompt))
    if line is None:
        raise KeyboardInterrupt
    return line


# The board's own machinery is built into the firmware of a real board: its frames are left
# out of the tracebacks it prints, so they begin with the program, as on the board.
def print_exception(e):
    text = io.StringIO()
    sys.print_exception(e, text)
    lines = text.getvalue().split("\n")
    print("\n".join(line for line in lines if '"/lib/_' not in line), end="")


# As the board runs boot.py and main.py: errors are printed, Ctrl-C works. An interrupted
# start stops the file on its first line.
def run_file(name, scope, interrupted=False):
    micropython.kbd_intr(3)
    try:
        if interrupted:
            code = compile("raise KeyboardInterrupt", name, "exec")
        else:
            with open(name) as f:
                code = compile(f.read(), name, "exec")
        exec(code, scope)
    except SystemExit:
        pass
    except BaseException as e:
        print_exception(e)
    micropython.kbd_intr(-1)


# Between two REPL inputs: the timers' callbacks, whose errors are printed as the port does.
def run_timers():
    try:
        _timers.run_due()
    except BaseException as e:
        print_exception(e)


_fs.install()
os.mkfs = mkfs
builtins.input = input
