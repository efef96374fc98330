// marlune-moonpics: draws the 24 moon pictures mp/1.jpg .. mp/24.jpg, with their
// variants for screens of 2 and 3 device pixels per unit (mp/1@2x.jpg, mp/1@3x.jpg ...).
#include "moonphases.h"
#include "moonshading.h"
#include "moonsurface.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

constexpr int kPictureSize = 300;
constexpr int kOversample = 2;         // drawn at twice the size, then reduced, for a clean limb
constexpr double kDiscFraction = 0.47; // radius over picture size: a thin black margin

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: marlune-moonpics OUTDIR\n");
        return 2;
    }
    const QDir dir(args[1]);
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "marlune-moonpics: cannot create %s\n", qPrintable(args[1]));
        return 1;
    }

    for (const int ratio : {1, 2, 3}) {
        const int size = kPictureSize * ratio;
        const MoonSurface surface(size * kOversample, size * kOversample * kDiscFraction);
        const QString suffix = ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio);
        for (std::size_t k = 0; k < kPictureAge.size(); ++k) {
            const QImage picture =
                shadeMoon(surface, kPictureAge[k])
                    .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QString path = dir.filePath(QStringLiteral("%1%2.jpg").arg(k + 1).arg(suffix));
            if (!picture.save(path, "JPG", 92)) {
                std::fprintf(stderr, "marlune-moonpics: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    return 0;
}
