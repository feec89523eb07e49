/* The printing plug-in: the host registers it with the engine at start-up. */
#ifndef VELMORAN_PRINTING_H
#define VELMORAN_PRINTING_H

#include "velmoran_engine.h"

#ifdef __cplusplus
extern "C" {
#endif

VEL_EXPORT void VelPrintingPluginRegister(VelPluginRegistrar *registrar);

#ifdef __cplusplus
}
#endif

#endif
