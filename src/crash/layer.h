// Layer "crash": the fault report, its window and the web client that uploads it.
//
// Reached through the platform's fault signals; reads only what the layers below the game expose.
#pragma once
