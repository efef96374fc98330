#include "BannerReload.h"

#include "Marlune.h"

#include <QMetaObject>

void reloadBanner()
{
    // Invoked by name: the strip is any object with a reload() slot or invokable.
    if (QObject *banner = Marlune::instance()->bannerView)
        QMetaObject::invokeMethod(banner, "reload");
}
