#include "camera/CameraManager.h"

CameraManager g_CameraManager;
