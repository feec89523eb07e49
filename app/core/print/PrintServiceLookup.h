#pragma once

#include <functional>

namespace printing {
class PrintService;
}

namespace core {

// The engine's service lookup, handed over at start.
using ServiceLookup = std::function<void *(const char *name)>;
void setServiceLookup(ServiceLookup lookup);

// The print service that the host registered, or a test's; nullptr when there is none.
printing::PrintService *printService();
void setPrintServiceForTesting(printing::PrintService *service);

} // namespace core
