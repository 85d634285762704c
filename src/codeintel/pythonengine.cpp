// Python's headers come first: Qt's "slots" macro would break them.
#pragma push_macro("slots")
#undef slots
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#pragma pop_macro("slots")

#include "pythonengine.h"

#include <QMutex>

namespace
{

// One lock serialises start-up and every compile from any thread, since the one interpreter is
// shared program-wide.
QMutex engineLock;

bool startEngine()
{
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    // Signal handlers stay the program's own. No site module, user site directory or bytecode
    // files are needed just to compile.
    config.install_signal_handlers = 0;
    config.site_import = 0;
    config.write_bytecode = 0;
    config.user_site_directory = 0;
    const PyStatus status = Py_InitializeFromConfig(&config);
    // The configuration is freed whether start-up succeeded or not.
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status))
        return false;
    // The interface thread takes the interpreter lock whenever it compiles.
    PyEval_SaveThread();
    return true;
}

QString text(PyObject *object)
{
    if (!object)
        return {};
    PyObject *string = PyObject_Str(object);
    // A failing str() is cleared so that no exception is left pending for the next API call.
    if (!string) {
        PyErr_Clear();
        return {};
    }
    const char *utf8 = PyUnicode_AsUTF8(string);
    const QString result = utf8 ? QString::fromUtf8(utf8) : QString();
    if (!utf8)
        PyErr_Clear();
    Py_DECREF(string);
    return result;
}

long integerAttribute(PyObject *object, const char *name)
{
    PyObject *value = PyObject_GetAttrString(object, name);
    long result = -1;
    // A missing attribute or one that is not an integer gives -1. The clear below drops the
    // AttributeError.
    if (value && PyLong_Check(value))
        result = PyLong_AsLong(value);
    Py_XDECREF(value);
    PyErr_Clear();
    return result;
}

QString stringAttribute(PyObject *object, const char *name)
{
    PyObject *value = PyObject_GetAttrString(object, name);
    // None, such as a syntax error with no source text, gives an empty string.
    QString result = value && value != Py_None ? text(value) : QString();
    Py_XDECREF(value);
    PyErr_Clear();
    return result;
}

// The pending exception as one message line, its line counted lineOffset further; clears it.
QString takeErrorMessage(int lineOffset)
{
    PyObject *kind = nullptr;
    PyObject *exception = nullptr;
    PyObject *traceback = nullptr;
    PyErr_Fetch(&kind, &exception, &traceback);
    // Normalising turns the fetched type and value into an exception instance whose attributes can
    // be read.
    PyErr_NormalizeException(&kind, &exception, &traceback);
    Py_XDECREF(kind);
    Py_XDECREF(traceback);
    if (!exception)
        return {};
    const QString type = QString::fromUtf8(Py_TYPE(exception)->tp_name);
    QString message;
    if (PyErr_GivenExceptionMatches(exception, PyExc_SyntaxError)) {
        message = QStringLiteral("%1: %2 (line %3, offset %4): '%5'")
                      .arg(type, stringAttribute(exception, "msg"))
                      .arg(integerAttribute(exception, "lineno") + lineOffset)
                      .arg(integerAttribute(exception, "offset"))
                      .arg(stringAttribute(exception, "text").trimmed());
    } else {
        message = type + QStringLiteral(": ") + text(exception);
    }
    Py_DECREF(exception);
    return message;
}

} // namespace

bool TPythonEngine::available()
{
    QMutexLocker locker(&engineLock);
    // The function-local static runs startEngine once; later calls return its result.
    static const bool started = startEngine();
    return started;
}

QString TPythonEngine::compile(const QString &source, const QString &file)
{
    return compile(source.toUtf8(), file, 0, false);
}

QString TPythonEngine::compile(const QByteArray &code, const QString &file, int lineOffset,
                               bool parseOnly)
{
    // available() takes and releases the lock before it is taken again below: QMutex is not
    // recursive, so taking it first would deadlock.
    if (!available())
        return QStringLiteral("RuntimeError: the Python engine could not be started");
    QMutexLocker locker(&engineLock);
    // Start-up released the interpreter lock, so each compile takes it back for the calling
    // thread.
    const PyGILState_STATE gil = PyGILState_Ensure();
    const QByteArray name = file.isEmpty() ? QByteArrayLiteral("<script>") : file.toUtf8();
    // The text is already decoded: a coding declaration in it means nothing here (and some
    // codecs take quadratic time).
    PyCompilerFlags flags = _PyCompilerFlags_INIT;
    // With PyCF_ONLY_AST the source is only parsed into a tree, so checks made during compilation
    // are skipped.
    flags.cf_flags = PyCF_IGNORE_COOKIE | (parseOnly ? PyCF_ONLY_AST : 0);
    PyObject *compiled =
        Py_CompileStringExFlags(code.constData(), name.constData(), Py_file_input, &flags, -1);
    QString message;
    // Only success or failure matters, so the compiled object is dropped at once.
    if (compiled)
        Py_DECREF(compiled);
    else
        message = takeErrorMessage(lineOffset);
    // The message is built before the interpreter lock is released, because reading the exception
    // uses the Python API.
    PyGILState_Release(gil);
    return message;
}
