#include "selftest/SelfTestLive.h"

#include "selftest/SelfTestRun.h"

#include <QCoreApplication>

namespace {

bool hasFlag(const char *flag)
{
    return QCoreApplication::arguments().contains(QLatin1String(flag));
}

void finish(const SelfTestRun &run)
{
    run.log->writeTo(run.path(QStringLiteral("selftest.log")));
    if (!hasFlag("--keep-open"))
        QCoreApplication::quit();
}

} // namespace

namespace SelfTest {

void runLiveChecks(const SelfTestRun &run)
{
    finish(run);
}

} // namespace SelfTest
