#pragma once

#include "Engine.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>

/** A Qt Test main for tests that run the app's QML: offscreen, web views ready. */
#define MARLUNE_TEST_MAIN(TestClass)                                                               \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        qputenv("TZ", "America/New_York");                                                         \
        prepareWebEngine();                                                                        \
        QGuiApplication app(argc, argv);                                                           \
        QGuiApplication::setApplicationName(QStringLiteral("Marlune-tests"));                      \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
