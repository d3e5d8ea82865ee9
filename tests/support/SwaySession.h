#pragma once

// A private Wayland session for end-to-end tests: the sway compositor on its headless backend
// with waybar (a status-notifier host) along the top edge, on a session bus of its own, all run
// as an unprivileged user (sway refuses to run as root). Programs started with start() run in
// that session as that user, on Qt's wayland platform; the session ends with the object.

#include "support/StatusNotifierBus.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

class SwaySession
{
public:
    // The user the session runs as: nobody.
    static constexpr unsigned kUser = 65534;

    SwaySession();
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // False when some part could not be started; whyNot() then says which.
    bool isReady() const { return ready_; }
    const QString& whyNot() const { return whyNot_; }

    // Gives a folder (and everything in it) to the session's user, so that a program started
    // here can use the files there.
    static bool handOver(const QString& folder);
    // Starts program in the session, as its user.
    void start(QProcess& process, const QString& program, const QStringList& arguments = {}) const;
    // Runs a command in the session as its user; its standard output, trimmed ("" on failure).
    QString run(const QString& program, const QStringList& arguments) const;
    // Whether such a command ran to a clean end.
    bool succeeds(const QString& program, const QStringList& arguments) const;

    // The status-notifier items registered with waybar's watcher (bus name and path each).
    QStringList statusNotifierItems() const;
    // What waybar sends for a left click on the item.
    bool activateStatusNotifierItem(const QString& item) const;
    // A string property of the item as waybar reads it; empty when it cannot be read.
    QString statusNotifierProperty(const QString& item, const QString& name) const;
    // The names of the windows the compositor shows now (its tree's views).
    QStringList windowNames() const;
    // The screen as the compositor draws it (grim); null when it cannot be taken.
    QImage grabScreen() const;

private:
    status_notifier_bus::Runner runner() const;
    bool startPart(const QString& name, const QString& program, const QStringList& arguments);
    bool waitFor(const std::function<bool()>& condition, int timeoutMs) const;
    QProcessEnvironment environment() const;
    QStringList asUser(const QString& program, const QStringList& arguments) const;

    bool ready_ = false;
    QString whyNot_;
    QTemporaryDir home_;
    QString busAddress_;
    QString swaySocket_;
    std::vector<std::unique_ptr<QProcess>> parts_;
};
