// Stands in for the printing plug-in in the host's tests: publishes one service, as the real one.
#include "velmoran_printing.h"

namespace {

int g_printService = 0;

} // namespace

void VelPrintingPluginRegister(VelPluginRegistrar *registrar)
{
    VelRegistrarPublishService(registrar, "velmoran.printing", &g_printService);
}
