// file: the flash file system. file.open() returns a file object with methods; the
// module-level functions act on the file opened last, as on the board.
//
// A Lua error unwinds with longjmp, past C++ destructors, so host paths and strings only live
// in helpers that raise no Lua error.

#include <cstdio>
#include <cstring>
#include <string_view>

#include "luaboard.h"
#include "nodemcu_modules.h"

namespace
{

// Metatable name that luaL_checkudata checks; openFileModule registers it.
constexpr const char *fileType = "file.obj";
// What one read returns at most, as on the board.
constexpr lua_Integer readChunk = 1024;
// Registry key of the file opened last.
const char currentKey = 0;

// Lives inside the Lua userdata; a null host marks a closed file.
struct FileHandle {
    std::FILE *host;
    // C streams need a seek between reading and writing.
    enum { Unknown, Reading, Writing } direction;
};

// The returned view points into the Lua string at `arg` and stays valid only while that string is
// on the stack.
std::string_view checkName(lua_State *L, int arg)
{
    std::size_t length = 0;
    const char *name = luaL_checklstring(L, arg, &length);
    luaL_argcheck(L, Flash::validName(std::string_view(name, length)), arg, "invalid file name");
    return std::string_view(name, length);
}

std::FILE *openHostFile(const Flash &flash, std::string_view name, const char *mode)
{
    // "r" and "r+" need an existing regular file; a folder would open too.
    if (mode[0] == 'r' && !flash.exists(name))
        return nullptr;
    const auto path = flash.pathOf(name);
    return path ? std::fopen(path->c_str(), mode) : nullptr;
}

FileHandle &checkOpen(lua_State *L)
{
    auto *file = static_cast<FileHandle *>(luaL_checkudata(L, 1, fileType));
    if (!file->host)
        luaL_error(L, "file is closed");
    return *file;
}

// C streams need a positioning call between reading and writing; fseek by 0 from the current
// position gives one without moving. Right after open or seek nothing is needed.
void turn(FileHandle &file, decltype(FileHandle::direction) direction)
{
    if (file.direction != direction && file.direction != FileHandle::Unknown)
        std::fseek(file.host, 0, SEEK_CUR);
    file.direction = direction;
}

// Accepts r, w, a, r+, w+ and a+; "rb" or "x" raise an argument error. When nothing opens, nil is
// returned and the unused userdata is left to the collector, whose __gc skips its null host.
int open(lua_State *L)
{
    const std::string_view name = checkName(L, 1);
    const char *mode = luaL_optstring(L, 2, "r");
    const bool knownMode = mode[0] != '\0' && std::strchr("rwa", mode[0]) &&
                           (mode[1] == '\0' || (mode[1] == '+' && mode[2] == '\0'));
    luaL_argcheck(L, knownMode, 2, "invalid mode");

    auto *file = static_cast<FileHandle *>(lua_newuserdata(L, sizeof(FileHandle)));
    *file = {nullptr, FileHandle::Unknown};
    luaL_setmetatable(L, fileType);
    // A name longer than the file system holds opens nothing, as on the board.
    if (name.size() <= Flash::maxNameLength)
        file->host = openHostFile(LuaBoard::of(L).flash(), name, mode);
    if (!file->host) {
        lua_pushnil(L);
        return 1;
    }
    // A copy under currentKey makes this the current file and keeps it referenced; a previous
    // current file is replaced, not closed.
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &currentKey);
    return 1;
}

// Reads up to `limit` bytes, up to and including `stop`; nil at the end of the file.
int readUntil(lua_State *L, FileHandle &file, lua_Integer limit, int stop)
{
    turn(file, FileHandle::Reading);
    luaL_Buffer text;
    luaL_buffinit(L, &text);
    lua_Integer count = 0;
    for (int c = 0; count < limit && (c = std::getc(file.host)) != EOF;) {
        luaL_addchar(&text, static_cast<char>(c));
        ++count;
        if (c == stop)
            break;
    }
    luaL_pushresult(&text);
    if (count == 0)
        lua_pushnil(L);
    return 1;
}

int read(lua_State *L)
{
    FileHandle &file = checkOpen(L);
    if (lua_type(L, 2) == LUA_TSTRING) {
        std::size_t length = 0;
        // The byte goes through unsigned char so that characters above 127 match getc's values.
        const char *stop = lua_tolstring(L, 2, &length);
        luaL_argcheck(L, length == 1, 2, "a single character expected");
        return readUntil(L, file, readChunk, static_cast<unsigned char>(stop[0]));
    }
    // Without an argument a read gets at most 1024 bytes; a given count is used as it is.
    const lua_Integer count = luaL_optinteger(L, 2, readChunk);
    luaL_argcheck(L, count > 0, 2, "positive count expected");
    return readUntil(L, file, count, EOF);
}

int readline(lua_State *L)
{
    return readUntil(L, checkOpen(L), readChunk, '\n');
}

int writeText(lua_State *L, bool newline)
{
    FileHandle &file = checkOpen(L);
    std::size_t length = 0;
    const char *text = luaL_checklstring(L, 2, &length);
    // The free space is checked first, counting the newline: with capacity 1000 and 990 used,
    // writeline of 10 bytes needs 11 and returns nil. Each write is flushed to the host file.
    bool written = LuaBoard::of(L).flash().used() + length + newline <= Flash::capacity();
    if (written) {
        turn(file, FileHandle::Writing);
        written = std::fwrite(text, 1, length, file.host) == length &&
                  (!newline || std::fputc('\n', file.host) != EOF) && std::fflush(file.host) == 0;
    }
    if (written)
        lua_pushboolean(L, 1);
    else
        lua_pushnil(L);
    return 1;
}

int write(lua_State *L)
{
    return writeText(L, false);
}

int writeline(lua_State *L)
{
    return writeText(L, true);
}

int seek(lua_State *L)
{
    FileHandle &file = checkOpen(L);
    static const char *const names[] = {"set", "cur", "end", nullptr};
    static const int origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // Both arguments are optional, so f:seek() returns the current position; on failure the result
    // is nil.
    const int origin = origins[luaL_checkoption(L, 2, "cur", names)];
    const lua_Integer offset = luaL_optinteger(L, 3, 0);
    // fseek itself satisfies the stream's read/write switch rule, so the direction starts over as
    // Unknown.
    file.direction = FileHandle::Unknown;
    if (std::fseek(file.host, static_cast<long>(offset), origin) != 0) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, std::ftell(file.host));
    return 1;
}

int flush(lua_State *L)
{
    lua_pushboolean(L, std::fflush(checkOpen(L).host) == 0);
    return 1;
}

// Clearing host makes later method calls raise "file is closed" and a second close do nothing. The
// current entry is cleared only when it is this object, so closing an older handle leaves the
// current file alone.
int close(lua_State *L)
{
    auto *file = static_cast<FileHandle *>(luaL_checkudata(L, 1, fileType));
    if (file->host)
        std::fclose(file->host);
    file->host = nullptr;
    lua_rawgetp(L, LUA_REGISTRYINDEX, &currentKey);
    if (lua_rawequal(L, -1, 1)) {
        lua_pushnil(L);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &currentKey);
    }
    return 0;
}

// __gc closes a host file left open. The registry is untouched: the current file is referenced
// from there, so it is not collected while current.
int collect(lua_State *L)
{
    auto *file = static_cast<FileHandle *>(luaL_checkudata(L, 1, fileType));
    if (file->host)
        std::fclose(file->host);
    file->host = nullptr;
    return 0;
}

int toString(lua_State *L)
{
    lua_pushfstring(L, "file: %p", lua_touserdata(L, 1));
    return 1;
}

// The module-level form of a method: the file opened last goes in front of the arguments.
template <lua_CFunction method> int onCurrent(lua_State *L)
{
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &currentKey) == LUA_TNIL) {
        if (method == close)
            return 0;
        return luaL_error(L, "no file is open");
    }
    lua_insert(L, 1);
    return method(L);
}

int list(lua_State *L)
{
    lua_newtable(L);
    for (const auto &[name, size] : LuaBoard::of(L).flash().list()) {
        lua_pushinteger(L, static_cast<lua_Integer>(size));
        lua_setfield(L, -2, name.c_str());
    }
    return 1;
}

// exists() skips the name check, so an invalid name simply returns false.
int exists(lua_State *L)
{
    // An invalid name simply names no file.
    std::size_t length = 0;
    const char *name = luaL_checklstring(L, 1, &length);
    lua_pushboolean(L, LuaBoard::of(L).flash().exists(std::string_view(name, length)));
    return 1;
}

int remove(lua_State *L)
{
    LuaBoard::of(L).flash().remove(checkName(L, 1));
    return 0;
}

int rename(lua_State *L)
{
    const std::string_view from = checkName(L, 1);
    const std::string_view to = checkName(L, 2);
    // A target name longer than the file system holds returns false without trying the rename.
    lua_pushboolean(L,
                    to.size() <= Flash::maxNameLength && LuaBoard::of(L).flash().rename(from, to));
    return 1;
}

int fsinfo(lua_State *L)
{
    const auto used = static_cast<lua_Integer>(LuaBoard::of(L).flash().used());
    const auto total = static_cast<lua_Integer>(Flash::capacity());
    // Returns remaining, used and total; remaining is held at 0 when used is at or above the
    // capacity.
    lua_pushinteger(L, total > used ? total - used : 0);
    lua_pushinteger(L, used);
    lua_pushinteger(L, total);
    return 3;
}

int format(lua_State *L)
{
    LuaBoard::of(L).flash().format();
    return 0;
}

// nil when the flash cannot read the file.
int getcontents(lua_State *L)
{
    const std::string_view name = checkName(L, 1);
    if (const auto contents = LuaBoard::of(L).flash().read(name))
        lua_pushlstring(L, contents->data(), contents->size());
    else
        lua_pushnil(L);
    return 1;
}

int putcontents(lua_State *L)
{
    const std::string_view name = checkName(L, 1);
    std::size_t length = 0;
    const char *contents = luaL_checklstring(L, 2, &length);
    // true when the flash stored the contents, otherwise nil.
    if (LuaBoard::of(L).flash().write(name, std::string_view(contents, length)))
        lua_pushboolean(L, 1);
    else
        lua_pushnil(L);
    return 1;
}

} // namespace

void openFileModule(lua_State *L)
{
    const luaL_Reg methods[] = {{"read", read},           {"readline", readline}, {"write", write},
                                {"writeline", writeline}, {"seek", seek},         {"flush", flush},
                                {"close", close},         {nullptr, nullptr}};
    registerObjectType(L, fileType, methods, collect, toString);

    // The module functions wrap the same method pointers, which is how onCurrent can compare its
    // method against close.
    const luaL_Reg functions[] = {{"open", open},
                                  {"read", onCurrent<read>},
                                  {"readline", onCurrent<readline>},
                                  {"write", onCurrent<write>},
                                  {"writeline", onCurrent<writeline>},
                                  {"seek", onCurrent<seek>},
                                  {"flush", onCurrent<flush>},
                                  {"close", onCurrent<close>},
                                  {"list", list},
                                  {"exists", exists},
                                  {"remove", remove},
                                  {"rename", rename},
                                  {"fsinfo", fsinfo},
                                  {"format", format},
                                  {"getcontents", getcontents},
                                  {"putcontents", putcontents},
                                  {nullptr, nullptr}};
    luaL_newlib(L, functions);
    lua_setglobal(L, "file");
}
