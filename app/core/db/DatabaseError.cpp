#include "core/db/Database.h"

#include "core/i18n/Language.h"

namespace core {

DatabaseError::DatabaseError(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{}

namespace {

QString fillDetails(QString text, const QVariantMap &details, bool isolate)
{
    for (auto it = details.cbegin(); it != details.cend(); ++it) {
        const QString value = it.value().toString();
        text.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'),
                     isolate ? isolated(value) : value);
    }
    return text;
}

} // namespace

DatabaseError DatabaseError::withKey(const char *key, const QVariantMap &details)
{
    const QString name = QString::fromUtf8(key);
    DatabaseError error(fillDetails(trIn(QStringLiteral("fr"), name), details, false));
    error.m_key = name;
    error.m_details = details;
    return error;
}

QString DatabaseError::shownText() const
{
    if (m_key.isEmpty()) {
        return isArabic() ? isolated(m_message) : m_message;
    }
    return fillDetails(core::tr(m_key), m_details, isArabic());
}

} // namespace core
