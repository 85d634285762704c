#pragma once

// Which firmware a dialect speaks; the numbers are those stored in "currentESPLanguage".
enum TESPLanguage { lngNone = 0, lngLua = 1, lngPython = 2 };
