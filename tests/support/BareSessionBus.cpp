/*
 * Supplies the configuration of a private dbus-daemon and reads the address such a daemon prints
 * when it starts.
 */
#include "BareSessionBus.h"

#include <QDeadlineTimer>
#include <QProcess>

QByteArray bareSessionBusConfig()
{
    return QByteArrayLiteral(
        R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
}

QString busAddressOf(QProcess& daemon, int timeoutMs)
{
    if (!daemon.waitForStarted(timeoutMs))
        return {};
    // Polls the daemon's output in 100 ms steps until a non-empty line appears; the deadline
    // begins only after the start succeeded, so the whole wait can reach twice timeoutMs.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        daemon.waitForReadyRead(100);
        const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
        if (!address.isEmpty())
            return address;
    }
    return {};
}
