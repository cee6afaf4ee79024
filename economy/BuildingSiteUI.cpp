#include "economy/BuildingSiteUI.h"
