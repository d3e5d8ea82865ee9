#pragma once

// The configuration of a private session bus that knows no installed services: nothing on it
// starts on demand (the desktop's notification daemon among them), so a test sees only what it
// starts or registers itself.

#include <QByteArray>
#include <QString>

class QProcess;

QByteArray bareSessionBusConfig();

// The address a bus daemon started with --print-address prints first; empty when it did not
// start or print one within timeoutMs.
QString busAddressOf(QProcess& daemon, int timeoutMs = 10000);
