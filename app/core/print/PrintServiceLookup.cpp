/*
 * Finds the print service by asking the stored lookup function anew on each call, unless a test
 * has set a service, which then wins.
 */
#include "core/print/PrintServiceLookup.h"

#include "PrintService.h"

namespace core {
namespace {

ServiceLookup &lookupFunction()
{
    static ServiceLookup lookup;
    return lookup;
}

printing::PrintService *&testService()
{
    static printing::PrintService *service = nullptr;
    return service;
}

} // namespace

void setServiceLookup(ServiceLookup lookup)
{
    lookupFunction() = std::move(lookup);
}

printing::PrintService *printService()
{
    if (testService()) {
        return testService();
    }
    if (!lookupFunction()) {
        return nullptr;
    }
    // The lookup gives an untyped pointer, so whatever it returns under this name must really be a
    // printing::PrintService.
    return static_cast<printing::PrintService *>(lookupFunction()(printing::kPrintServiceName));
}

void setPrintServiceForTesting(printing::PrintService *service)
{
    testService() = service;
}

} // namespace core
