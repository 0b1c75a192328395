/* Registers every host callback through the exported setters and checks
 * that each hands back what it stored, makes and frees a path, and asks a
 * null device context for its size. Exits 0 when all is well. */
#include <stdio.h>

#include <tolvex3d/tolvex3d.h>

/* main uses this and the other callbacks only for their addresses; passing them also makes the
   compiler compare each signature with the one the header declares. */
static double Height(double x, double y) { return x + y; }
static void MapTile(TolvexDC* dc, int32_t a, int32_t b, const char* type, int32_t l, int32_t t, int32_t w, int32_t h) {
  (void)dc, (void)a, (void)b, (void)type, (void)l, (void)t, (void)w, (void)h;
}
static void PositionChanged(double x, double y, double hor, double vert, double above) {
  (void)x, (void)y, (void)hor, (void)vert, (void)above;
}
static void MiddleOfScreen(double x, double y) { (void)x, (void)y; }
static void Waypoint(double x, double y, const char* name, const char* text, const char* hs, const char* category) {
  (void)x, (void)y, (void)name, (void)text, (void)hs, (void)category;
}
static void StartRoute(int32_t value, const char* text) { (void)value, (void)text; }
static void RoutePoint(double x, double y) { (void)x, (void)y; }
static void EndRoute(int32_t value) { (void)value; }

int main(void) {
  int failures = 0;
/* Stores the callback and compares the returned pointer with it. A mismatch is counted rather than
   fatal, so one run names every setter that fails. The expansion is a whole if statement, which is
   why the uses below carry no semicolon. */
#define EXPECT_SETTER(setter, callback)                                       \
  if (setter(&callback) != &callback) {                                       \
    fprintf(stderr, "consumer: %s did not hand back its pointer\n", #setter); \
    ++failures;                                                               \
  }
  EXPECT_SETTER(SetCallBackPointerHeight, Height)
  EXPECT_SETTER(SetCallBackPointerMapTile, MapTile)
  EXPECT_SETTER(SetCallBackPositionChanged, PositionChanged)
  EXPECT_SETTER(SetCallBackSetMiddleOfScreen, MiddleOfScreen)
  EXPECT_SETTER(SetCallBackPointerWaypoint, Waypoint)
  EXPECT_SETTER(SetCallBackPointerStartRoute, StartRoute)
  EXPECT_SETTER(SetCallBackPointerRouteInternalPoint, RoutePoint)
  EXPECT_SETTER(SetCallBackPointerEndRoute, EndRoute)
  const double xy[] = {0.0, 0.0, 100.0, 250.0};
  /* The count is in points, not doubles: the four values are the pairs (0, 0) and (100, 250). */
  const int32_t path = TolvexCreatePath(xy, 2);
  /* Zero means no path: two good points must give some other number, and null points must give
     zero. */
  if (path == 0 || TolvexCreatePath(NULL, 2) != 0) {
    fprintf(stderr, "consumer: TolvexCreatePath did not hand out exactly one handle\n");
    ++failures;
  }
  TolvexDestroyPath(path);
  /* Both getters must answer a null context with an empty value, 0 or null, instead of reading
     through it. */
  if (TolvexDcWidth(NULL) != 0 || TolvexDcPixels(NULL) != NULL) {
    fprintf(stderr, "consumer: a null device context is not empty\n");
    ++failures;
  }
  if (failures == 0) printf("consumer: the public interface works\n");
  return failures == 0 ? 0 : 1;
}
