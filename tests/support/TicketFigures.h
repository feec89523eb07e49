#pragma once

#include "core/print/Ticket.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// Lines as a real shop's tickets carry them: unit prices up to a million and more, amounts in the
// millions, designations of 60 to 255 characters in French and in Arabic, Arabic names with a
// Latin brand and figures inside.
std::vector<core::TicketLine> realShopTicketLines();

// Every figure that the ticket of the model prints: quantities, unit prices, line amounts, the
// total and the figures beside and under it, as the ticket writes them.
QStringList ticketFigures(const core::TicketModel &model);

// The figures that do not read back whole from the PDF: each one must stand on one line of one
// page, inside the page's width, as one run of text; a figure broken across two lines reads as
// two pieces. Each one missing is answered with what the PDF holds instead.
QStringList figuresNotWhole(const QByteArray &pdf, const QStringList &figures);

// With VELMORAN_SHOTS_DIR set, writes the PDF into that folder as name.pdf and its first page as
// name.png, to be looked at.
void keepTicketPicture(const QByteArray &pdf, const QString &name);

} // namespace testsupport
