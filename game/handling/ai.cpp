#include "game/handling/ai.h"
#include "game/handling/handling.h"

// Tyre grip of each car.
const i32 Car_Friction[MAX_CARS] = {44000, 54000, 52000, 54000, 54000, 52000, 50000,
                                    54000, 52000, 54000, 52000, 52000, 52000, 52000,
                                    52000, 52000, 54000, 52000, 54000, 54000};

void AI_Fetch_Current_Status() {}
void AI_Com_Server(i32) {}
void CheckPointScoring() {}

// The race-start state of a car that the dynamics need: its grip and undamaged body.
void InitialiseAI(i32 car) {
    Handling_Data& h = car_handling[car];
    h.grip = Car_Friction[car];
    for (i32& d : h.damage)
        d = 0;
}
