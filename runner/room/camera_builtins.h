// The camera built-ins (cameras by id) and the view built-ins (the running room's views).
#pragma once

void Camera_RegisterFunctions();
