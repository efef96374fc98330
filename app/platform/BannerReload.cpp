#include "BannerReload.h"

#include "Marlune.h"

void reloadBanner()
{
    if (QObject *view = Marlune::instance()->bannerView)
        QMetaObject::invokeMethod(view, "reload");
}
