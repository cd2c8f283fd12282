#include "game/debris/debris.h"

i32 bonnetoff_index = 0;
i32 bootoff_index = 0;

void Init_Debris() {}
void Init_Flying_Objects() {}
void Update_Flying_Objects() {}
void Update_Debris() {}
i32 Request_Flying_Object(i32) {
    return 1;
}
void Setup_Flying_Objects(i32, Vector*, i32, i32) {}
void Setup_Debris(Vector*, Vector*, i32, i32) {}
