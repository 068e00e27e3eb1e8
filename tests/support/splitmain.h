// One Qt Test program under more than one CTest entry: the other entries
// name the functions they run on the command line, and the program's own
// entry sets NORVIK_TEST_ELSEWHERE to those functions (space-separated) and
// runs every other one.  A function added later runs under the program's own
// entry without a change to the CMake files.
#pragma once

#include <QMetaMethod>
#include <QStringList>
#include <QTest>

// main() of such a program, as QTEST_MAIN makes it.
#define NORVIK_SPLIT_TEST_MAIN(TestClass)                                        \
    int main(int argc, char** argv)                                              \
    {                                                                            \
        QTest::Internal::callInitMain<TestClass>();                              \
        QTEST_MAIN_SETUP()                                                       \
        TestClass test;                                                          \
        QTEST_SET_MAIN_SOURCE_PATH                                               \
        return QTest::qExec(&test, splitmain::Arguments(test, app.arguments())); \
    }

namespace splitmain
{

// The arguments of the run, with NORVIK_TEST_ELSEWHERE set: every test
// function but those named there added.
inline QStringList Arguments(const QObject& test, QStringList arguments)
{
    if (!qEnvironmentVariableIsSet("NORVIK_TEST_ELSEWHERE"))
        return arguments;
    // A function named with a data tag ("function:tag") runs elsewhere
    // with all its rows, each in the entry that names it.
    QStringList elsewhere;
    for (const QString& entry :
         qEnvironmentVariable("NORVIK_TEST_ELSEWHERE").split(QLatin1Char(' '), Qt::SkipEmptyParts))
        elsewhere << entry.section(QLatin1Char(':'), 0, 0);
    const QStringList special{"initTestCase", "cleanupTestCase", "init", "cleanup"};
    const QMetaObject* meta = test.metaObject();
    for (int m = meta->methodOffset(); m < meta->methodCount(); ++m)
    {
        const QMetaMethod method = meta->method(m);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private &&
            method.parameterCount() == 0 && !name.endsWith(QLatin1String("_data")) && !elsewhere.contains(name) &&
            !special.contains(name))
            arguments << name;
    }
    return arguments;
}

}  // namespace splitmain
