# The flash as the port shows it: the file system's root "/" is the flash (mounted in the
# interpreter at /flash), os.ilistdir gives (name, type, inode, size) and os.stat's mode is
# 0x8000 for a file, 0x4000 for a folder.
import builtins, os, sys

FLASH = "/flash"
_DIR = 0x4000

_open = builtins.open
_stat = os.stat
_ilistdir = os.ilistdir
_getcwd = os.getcwd
_chdir = os.chdir


# A path as the board names it, to where it lies in the interpreter; relative paths are
# left alone, the current folder being inside the flash.
def host(path):
    if isinstance(path, str) and path.startswith("/"):
        inside = path.strip("/")
        return FLASH + "/" + inside if inside else FLASH
    return path


def board(path):
    if path == FLASH:
        return "/"
    if path.startswith(FLASH + "/"):
        return path[len(FLASH) :]
    return path


def _size(path, entry_type):
    return 0 if entry_type == _DIR else _stat(path)[6]


def ilistdir(path=""):
    folder = host(path)
    prefix = folder.rstrip("/") + "/" if folder else ""
    for entry in _ilistdir(folder):
        yield (entry[0], entry[1], 0, _size(prefix + entry[0], entry[1]))


def listdir(path=""):
    return [entry[0] for entry in _ilistdir(host(path))]


def chdir(path):
    _chdir(host(path))
    if not (_getcwd() + "/").startswith(FLASH + "/"):
        _chdir(FLASH)  # ".." at the root stays at the root, as on the board


def _with_host_paths(call):
    return lambda *paths: call(*[host(path) for path in paths])


def install():
    os.ilistdir = ilistdir
    os.listdir = listdir
    os.chdir = chdir
    os.getcwd = lambda: board(_getcwd())
    for name in ("stat", "remove", "rename", "mkdir", "rmdir", "statvfs"):
        if hasattr(os, name):
            setattr(os, name, _with_host_paths(getattr(os, name)))
    builtins.open = lambda file, *args, **kwargs: _open(host(file), *args, **kwargs)
    # On a board /lib is a folder of the flash: a project's own modules there import.
    sys.path.append(FLASH + "/lib")
