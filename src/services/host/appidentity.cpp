/*
 * Joins the product name and version text with one space.
 */
#include "services/host/appidentity.h"

QString ApplicationNameText()
{
    return QStringLiteral("%1 %2").arg(QLatin1String(kProductName), QLatin1String(kVersionText));
}
