#include "BannerReload.h"

#include "Marlune.h"

void reloadBanner()
{
    const Marlune *app = Marlune::instance();
    if (app && app->bannerView)
        QMetaObject::invokeMethod(app->bannerView, "reload");
}
