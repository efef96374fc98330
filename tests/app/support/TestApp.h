#pragma once

#include "Marlune.h"
#include "Settings.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <memory>

/** Settings for a test: a fresh storage directory, no sensor, a probe that fails fast. */
[[nodiscard]] Settings testSettings(const QString &storageDir);

/** The whole app, offscreen, on a temporary storage directory. */
class TestApp
{
public:
    /** @p adjust may change the settings, @p adjustServices the services, before the app is built.
     */
    explicit TestApp(const std::function<void(Settings &)> &adjust = {},
                     const std::function<void(AppServices &)> &adjustServices = {});
    ~TestApp();

    [[nodiscard]] Marlune &app() { return *m_app; }
    [[nodiscard]] QString storageDir() const { return m_storage.path(); }
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    /** The view on top of the stack. */
    [[nodiscard]] QQuickItem *currentView() const;
    [[nodiscard]] int depth() const;
    /** The C++ side of the view on top. */
    [[nodiscard]] QObject *controller() const;
    /** The first visible item named @p objectName, in the window. */
    [[nodiscard]] QQuickItem *find(const QString &objectName) const;
    /** Waits until the stack has @p depth views and its transition has ended. */
    bool waitForDepth(int depth, int timeoutMs = 5000) const;
    /** Taps the centre of @p item. */
    void tap(QQuickItem *item) const;
    /** Saves the window to "<screenshot dir>/<name>.png" and returns the path. */
    QString grab(const QString &name) const;

private:
    QTemporaryDir m_storage;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<Marlune> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

/** The rows of "prefs.db" in @p storageDir, as key and value, in the order written. */
[[nodiscard]] QList<QStringList> storedPrefs(const QString &storageDir);

/** Finds a descendant item by object name, through visual and object children. */
[[nodiscard]] QQuickItem *findItem(QObject *root, const QString &objectName);
