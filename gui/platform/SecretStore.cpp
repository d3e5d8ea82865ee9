#include "gui/platform/SecretStore.h"

#include <QLoggingCategory>
#include <QObject>

#ifdef QUILLBOX_SECRET_STORE
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <qt6keychain/keychain.h>
#endif

namespace {

Q_LOGGING_CATEGORY(lcSecrets, "quillbox.secrets")

#ifdef QUILLBOX_SECRET_STORE
// The entries' service name; each entry's key is the database path it logs in to.
const QString kService = QStringLiteral("Quillbox server login");
// How long the start waits for the store's answer in all; a store that takes calls and never
// answers would otherwise hold the program with no icon and no window.
constexpr std::chrono::milliseconds kAnswerLimit = std::chrono::seconds(5);

// Whether a finished job succeeded; a failure is logged. Its error text names the store's
// problem, never the secret.
bool succeeded(const QKeychain::Job& job)
{
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        qCWarning(lcSecrets).noquote()
            << "the desktop's secret store did not answer:" << job.errorString();
    return job.error() == QKeychain::NoError;
}
#endif

} // namespace

namespace secret_store {

#ifdef QUILLBOX_SECRET_STORE

bool isBuiltIn()
{
    return true;
}

std::optional<server_login::Login> readLogin(const QString& databasePath)
{
    // On the heap and deleting itself once finished: a store that never answers keeps a job
    // that the program no longer waits for.
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(databasePath);
    QEventLoop loop;
    std::optional<server_login::Login> login;
    bool answered = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job*) {
        answered = true;
        // The user name, a line break, the password: a user name holds no line break.
        const QString entry = job->textData();
        const qsizetype lineBreak = entry.indexOf(QLatin1Char('\n'));
        if (succeeded(*job) && lineBreak > 0)
            login = server_login::Login{entry.left(lineBreak), entry.mid(lineBreak + 1)};
        loop.quit();
    });
    QTimer::singleShot(kAnswerLimit, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
    if (!answered)
        qCWarning(lcSecrets).noquote()
            << "the desktop's secret store did not answer within"
            << std::chrono::duration_cast<std::chrono::seconds>(kAnswerLimit).count()
            << "s: the login is asked for";
    return login;
}

void writeLogin(const QString& databasePath, const server_login::Login& login, QObject* owner,
                const std::function<void(bool)>& done)
{
    // The job deletes itself once it has finished, or goes with its owner.
    auto* job = new QKeychain::WritePasswordJob(kService, owner);
    job->setKey(databasePath);
    job->setTextData(login.user + QLatin1Char('\n') + login.password);
    QObject::connect(job, &QKeychain::Job::finished, owner, [done](QKeychain::Job* finished) {
        const bool stored = succeeded(*finished);
        if (done)
            done(stored);
    });
    job->start();
}

#else

bool isBuiltIn()
{
    return false;
}

std::optional<server_login::Login> readLogin(const QString&)
{
    return std::nullopt;
}

void writeLogin(const QString&, const server_login::Login&, QObject*,
                const std::function<void(bool)>& done)
{
    qCInfo(lcSecrets) << "built without a secret store: the login is not remembered";
    if (done)
        done(false);
}

#endif

} // namespace secret_store
