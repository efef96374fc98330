// One start's catalogue upgrade, killed after a step, for the test of what a kill leaves:
//   upgrade_helper STORAGE STEP   SIGKILL right after STEP ("-": none)
#include "comps/DBHelper.h"
#include "comps/DatabaseError.h"

#include <QCoreApplication>
#include <QTextStream>
#include <csignal>
#include <cstring>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: upgrade_helper STORAGE STEP\n";
        return 1;
    }
    const QByteArray stopAfter = argv[2];
    try {
        (void)DBHelper(QString::fromLocal8Bit(argv[1])).upgradeCatalogue([&](const char *step) {
            if (stopAfter == step)
                std::raise(SIGKILL);
        });
    } catch (const DatabaseError &error) {
        QTextStream(stderr) << error.what() << '\n';
        return 2;
    }
    return 0;
}
