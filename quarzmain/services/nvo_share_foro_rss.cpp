/*
 * Sets the object's runtime class name and registers the class under that type.
 */
#include "services/nvo_share_foro_rss.h"

#include "core/Registration.h"

nvo_share_foro_rss::nvo_share_foro_rss() { set_class_name(QStringLiteral("nvo_share_foro_rss")); }

RT_REGISTER_CLASS(nvo_share_foro_rss);
