#include "BannerReload.h"

#include "Marlune.h"

void reloadBanner()
{
    if (QObject *banner = Marlune::instance()->bannerView)
        QMetaObject::invokeMethod(banner, "reload");
}
