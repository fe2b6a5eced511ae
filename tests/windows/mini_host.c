/*
 * A minimal host, in C, for checking a built kova.p on its own platform:
 * the Linux module natively and the Windows module under Wine, from this one
 * source. It loads the module file, checks its descriptor, activates the
 * "Kova" handler and interface servers with the services below, creates an
 * instance on a small mesh, loads a saved block into it and prints the
 * displaced positions of a few frames, every float as the hex of its 32 bits
 * so that two runs compare exactly.
 *
 *   mini_host MODULE MESH BLOCK
 *
 * Only host/host_services.h is shared with the plug-in; nothing of simhost.
 * The services do what the plug-in needs on this path and no more: one
 * object, two nulls, no envelopes, no textures, headless panels.
 */
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host/host_services.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

/* Prints one message to stderr and exits with status 1. It does not return, so the code after a
   check can rely on what the check established. */
static void fail(const char *format, ...) {
  va_list args;
  va_start(args, format);
  fputs("mini_host: ", stderr);
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
  va_end(args);
  exit(1);
}

/* ------------------------------------------------------------ the module */

static ModuleDescriptor *openModule(const char *path) {
#ifdef _WIN32
  HMODULE module = LoadLibraryA(path);
  if (!module)
    fail("%s: LoadLibrary failed (error %lu)", path, (unsigned long)GetLastError());
  void *symbol = (void *)GetProcAddress(module, "_mod_descrip");
#else
  /* RTLD_NOW resolves the module's undefined symbols during loading, so a missing one fails here
     with dlerror's text rather than at some later call. RTLD_LOCAL keeps its symbols out of later
     lookups. */
  void *module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!module)
    fail("%s: %s", path, dlerror());
  void *symbol = dlsym(module, "_mod_descrip");
#endif
  if (!symbol)
    fail("%s: no _mod_descrip", path);
  /* The descriptor lies inside the module, and so do the functions it leads to. The module handle
     is therefore not closed, and the module stays loaded until the process ends. */
  return (ModuleDescriptor *)symbol;
}

/* --------------------------------------------------------------- the mesh */

#define MAX_POINTS 1024
#define MAX_MAPS 16

/* One vertex map, with a slot for every possible point. A point without a value has 0 in has,
   which tells it apart from a point whose value is zero. Only the first dim floats of a slot
   count. */
typedef struct {
  LWID type;
  char name[64];
  int dim;
  int has[MAX_POINTS];
  float values[MAX_POINTS][4];
} VMap;

static float points[MAX_POINTS][3];
static int pointCount;
static VMap maps[MAX_MAPS];
static int mapCount;

/* Takes the hex digits of a float's bits: 3f800000 gives 1.0. The memcpy carries the bits over
   unchanged, where a cast would convert the integer's numeric value. */
static float floatOfBits(const char *text) {
  uint32_t word = (uint32_t)strtoul(text, NULL, 16);
  float value;
  memcpy(&value, &word, sizeof value);
  return value;
}

/* The reverse of floatOfBits. Values that look alike in decimal stay distinct: 0.0 gives 00000000
   and -0.0 gives 80000000. */
static uint32_t bitsOfFloat(float value) {
  uint32_t word;
  memcpy(&word, &value, sizeof word);
  return word;
}

/* Fills points and maps from a text file. A p line adds a point, an m line starts a map and a v
   line gives the current map its value at one point index, so a map's v lines must follow its m
   line. Lines starting with another letter are passed over. */
static void readMesh(const char *path) {
  FILE *file = fopen(path, "r");
  if (!file)
    fail("%s: cannot open", path);
  char line[512];
  VMap *map = NULL;
  while (fgets(line, sizeof line, file)) {
    char a[16], b[16], c[16], d[16];
    if (line[0] == 'p' && sscanf(line, "p %15s %15s %15s", a, b, c) == 3 &&
        pointCount < MAX_POINTS) {
      points[pointCount][0] = floatOfBits(a);
      points[pointCount][1] = floatOfBits(b);
      points[pointCount][2] = floatOfBits(c);
      ++pointCount;
    } else if (line[0] == 'm' && mapCount < MAX_MAPS) {
      map = &maps[mapCount++];
      char type[8] = "";
      /* The widths leave room for the terminators in type and name. %s stops at white space, so a
         map name in the file cannot contain blanks. */
      if (sscanf(line, "m %4s %63s %d", type, map->name, &map->dim) != 3 || map->dim > 4)
        fail("%s: bad map line %s", path, line);
      /* LWID_ packs exactly four characters, so a shorter type is filled up with blanks: "AB"
         becomes "AB" and two blanks. Without this, zero bytes would go into the ID and a lookup by
         the padded type would miss. */
      while (strlen(type) < 4)
        strcat(type, " ");
      map->type = LWID_(type[0], type[1], type[2], type[3]);
    } else if (line[0] == 'v' && map) {
      int index = -1;
      /* The index is one of the items sscanf counts, so a map of dimension 3 needs n to be 4. A
         line with no readable index leaves index at -1 and is refused below. */
      int n = sscanf(line, "v %d %15s %15s %15s %15s", &index, a, b, c, d);
      /* The bound is the array size and not pointCount, so values may be listed before their
         points. meshVGet compares with pointCount when a value is asked for. */
      if (index < 0 || index >= MAX_POINTS || n - 1 != map->dim)
        fail("%s: bad value line %s", path, line);
      const char *words[4] = {a, b, c, d};
      for (int i = 0; i < map->dim; ++i)
        map->values[index][i] = floatOfBits(words[i]);
      map->has[index] = 1;
    }
  }
  fclose(file);
}

/* Points are numbered from 1, so that no point is the null handle. */
static LWPntID pointId(int index) { return (LWPntID)(uintptr_t)(index + 1); }
/* A null handle comes out as -1, which the range checks in meshBasePos and meshVGet turn away. */
static int pointIndex(LWPntID point) { return (int)(uintptr_t)point - 1; }

/* ------------------------------------------------------------- mesh info */

typedef struct {
  LWMeshInfo info; /* first: the plug-in holds the LWMeshInfo pointer */
  /* Set by meshVSelect and read by meshVGet. Each mesh info has its own selection, so selecting a
     map on one does not disturb another. */
  VMap *selected;
} MeshInfo;

/* The LWMeshInfo is the first member, so its address is also that of the whole MeshInfo that
   calloc returned, and one free releases both. */
static void meshDestroy(LWMeshInfoID mesh) { free(mesh); }
static int meshNumPoints(LWMeshInfoID mesh) { return mesh ? pointCount : 0; }
static int meshNumPolygons(LWMeshInfoID mesh) { return mesh ? 0 : 0; }

/* The callback can end the scan early: its first non-zero result is passed straight back. A return
   of 0 means each point was visited, or that there was nothing to scan. */
static size_t meshScanPoints(LWMeshInfoID mesh, LWPntScanFunc *func, void *data) {
  if (!mesh || !func)
    return 0;
  for (int i = 0; i < pointCount; ++i) {
    size_t result = func(data, pointId(i));
    if (result)
      return result;
  }
  return 0;
}

/* A null mesh or a point outside the mesh gives the origin, so pos is written in every case. */
static void meshBasePos(LWMeshInfoID mesh, LWPntID point, LWFVector pos) {
  int index = pointIndex(point);
  for (int i = 0; i < 3; ++i)
    pos[i] = mesh && index >= 0 && index < pointCount ? points[index][i] : 0.0f;
}

/* Type and name must both match exactly. The result is a VMap passed as an untyped pointer, which
   the caller hands back to meshVSelect. */
static void *meshVLookup(LWMeshInfoID mesh, LWID type, const char *name) {
  if (!mesh || !name)
    return NULL;
  for (int i = 0; i < mapCount; ++i)
    if (maps[i].type == type && strcmp(maps[i].name, name) == 0)
      return &maps[i];
  return NULL;
}

/* Answers the map's dimension, which tells the caller how many floats meshVGet will write.
   Selecting null clears the selection and answers 0. */
static int meshVSelect(LWMeshInfoID mesh, void *vmap) {
  if (!mesh)
    return 0;
  ((MeshInfo *)mesh)->selected = (VMap *)vmap;
  return vmap ? ((VMap *)vmap)->dim : 0;
}

/* Answers 1 only if the selected map has a value at the point; otherwise values is left untouched.
   With a null values it merely tests for one, else the buffer must hold dim floats. */
static int meshVGet(LWMeshInfoID mesh, LWPntID point, float *values) {
  VMap *map = mesh ? ((MeshInfo *)mesh)->selected : NULL;
  int index = pointIndex(point);
  if (!map || index < 0 || index >= pointCount || !map->has[index])
    return 0;
  if (values)
    memcpy(values, map->values[index], (size_t)map->dim * sizeof(float));
  return 1;
}

/* calloc leaves the selection, and any entry not assigned below, null. Whoever receives the mesh
   info must release it through its destroy entry. */
static MeshInfo *newMeshInfo(void) {
  MeshInfo *mesh = calloc(1, sizeof *mesh);
  if (!mesh)
    fail("out of memory");
  mesh->info.priv = mesh;
  mesh->info.destroy = meshDestroy;
  mesh->info.numPoints = meshNumPoints;
  mesh->info.numPolygons = meshNumPolygons;
  mesh->info.scanPoints = meshScanPoints;
  mesh->info.pntBasePos = meshBasePos;
  mesh->info.pntVLookup = meshVLookup;
  mesh->info.pntVSelect = meshVSelect;
  mesh->info.pntVGet = meshVGet;
  return mesh;
}

/* ------------------------------------------------------------ the scene */

/* The object, and two nulls: a driver and an effector (scaled 1.6). */
#define OBJECT_ID 0x10000000u
/* The three IDs must stay consecutive, since itemNext reaches the next item by adding 1. */
#define DRIVER_ID 0x10000001u
#define EFFECTOR_ID 0x10000002u

static LWItemID itemId(unsigned int id) { return (LWItemID)(uintptr_t)id; }
static unsigned int idOf(LWItemID item) { return (unsigned int)(uintptr_t)item; }

/* Also serves as the test for a known item: itemType and itemParam take a null name to mean that
   the handle is not one of the three. */
static const char *itemName(LWItemID item) {
  switch (idOf(item)) {
  case OBJECT_ID:
    return "Grid";
  case DRIVER_ID:
    return "Driver";
  case EFFECTOR_ID:
    return "Effector";
  default:
    return NULL;
  }
}

static LWItemID itemFirst(LWItemType type, LWItemID parent) {
  (void)parent;
  return type == LWI_OBJECT ? itemId(OBJECT_ID) : LWITEM_NULL;
}

/* Goes from the object to the driver to the effector. The effector, like an unknown handle,
   answers LWITEM_NULL, which ends the walk. */
static LWItemID itemNext(LWItemID item) {
  unsigned int id = idOf(item);
  return id == OBJECT_ID || id == DRIVER_ID ? itemId(id + 1) : LWITEM_NULL;
}

static LWItemID itemNone(LWItemID item) {
  (void)item;
  return LWITEM_NULL;
}

static LWItemType itemType(LWItemID item) { return itemName(item) ? LWI_OBJECT : -1; }

/* Every item stands still at the origin, unrotated; the effector is scaled. */
static void itemParam(LWItemID item, LWItemParam param, LWTime time, LWDVector out) {
  (void)time;
  /* Cleared first, so a parameter without a case below, and an unknown item, both read as zeros.
     Each direction case then has to set just one axis. */
  out[0] = out[1] = out[2] = 0.0;
  if (!itemName(item))
    return;
  switch (param) {
  case LWIP_SCALING:
    out[0] = out[1] = out[2] = idOf(item) == EFFECTOR_ID ? 1.6 : 1.0;
    break;
  case LWIP_RIGHT:
  case LWIP_W_RIGHT:
    out[0] = 1.0;
    break;
  case LWIP_UP:
  case LWIP_W_UP:
    out[1] = 1.0;
    break;
  case LWIP_FORWARD:
  case LWIP_W_FORWARD:
    out[2] = 1.0;
    break;
  default:
    break;
  }
}

static LWChanGroupID itemChanGroup(LWItemID item) {
  (void)item;
  return NULL;
}

static void itemController(LWItemID item, LWItemParam param, int type[3]) {
  (void)item;
  (void)param;
  type[0] = type[1] = type[2] = LWMOTCTL_KEYFRAMES;
}

static LWItemInfo itemInfo;

static int objectNumPoints(LWItemID object) {
  return idOf(object) == OBJECT_ID ? pointCount : 0;
}

static LWMeshInfoID objectMeshInfo(LWItemID object, int frozen) {
  (void)frozen;
  /* Each call allocates a new mesh info that the caller must destroy. The frozen flag makes no
     difference, as both forms would show the same base points. */
  return idOf(object) == OBJECT_ID ? &newMeshInfo()->info : NULL;
}

static LWObjectInfo objectInfo;

/* Maps of the whole scene, by type. */
static VMap *mapOfType(LWID type, int index) {
  /* The && makes index count down only on maps of the wanted type. With types A, B, A and index 1
     for A, the first map lowers index to 0, the second is skipped and the third is returned. */
  for (int i = 0; i < mapCount; ++i)
    if (maps[i].type == type && index-- == 0)
      return &maps[i];
  return NULL;
}

/* Counts by asking for the next index until there is none, so each index below the count has a
   name and a dimension. */
static int objectsNumVMaps(LWID type) {
  int count = 0;
  while (mapOfType(type, count))
    ++count;
  return count;
}

static const char *objectsVMapName(LWID type, int index) {
  VMap *map = mapOfType(type, index);
  return map ? map->name : NULL;
}

static int objectsVMapDim(LWID type, int index) {
  VMap *map = mapOfType(type, index);
  return map ? map->dim : 0;
}

static LWObjectFuncs objectFuncs;

/* No channels: the scene's items have no animation. */
static LWChanGroupID channelNextGroup(LWChanGroupID parent, LWChanGroupID group) {
  (void)parent;
  (void)group;
  return NULL;
}
static LWChannelID channelNext(LWChanGroupID parent, LWChannelID channel) {
  (void)parent;
  (void)channel;
  return NULL;
}

static LWChannelInfo channelInfo;

/* Envelopes and textures are not served: creating one fails. */
static LWEnvelopeID envelopeCreate(LWChanGroupID group, const char *name, int type) {
  (void)group;
  (void)name;
  (void)type;
  return NULL;
}
static void envelopeDestroy(LWEnvelopeID envelope) { (void)envelope; }
static double envelopeEvaluate(LWEnvelopeID envelope, LWTime time) {
  (void)envelope;
  (void)time;
  return 0.0;
}

static LWEnvelopeFuncs envelopeFuncs;

static LWTextureID textureCreate(int type, const char *name, LWTxtrContextID context,
                                 void *data) {
  (void)type;
  (void)name;
  (void)context;
  (void)data;
  return NULL;
}
static void textureDestroy(LWTextureID texture) { (void)texture; }

static LWTextureFuncs textureFuncs;
static LWTxtrEdFuncs textureEditor;

/* Headless panels: one dummy panel handle, nothing shown. */
static char panelStorage;
static LWPanelID panelCreate(const char *title, void *data) {
  (void)title;
  (void)data;
  /* The address only has to be non-null, so that creating a panel succeeds. The panel services
     here do not read through it. */
  return (LWPanelID)&panelStorage;
}
static void panelNoop(LWPanelID panel) { (void)panel; }
static int panelOpen(LWPanelID panel, int flags) {
  (void)panel;
  (void)flags;
  return 1;
}
static void panelDraw(LWPanelID panel, DrMode mode) {
  (void)panel;
  (void)mode;
}
static void panelGetSet(LWPanelID panel, pTag tag, void *value) {
  (void)panel;
  (void)tag;
  (void)value;
}

static LWPanelFuncs panelFuncs;
/* Has no entries at all: its address gives the request for LWXPANELFUNCS_GLOBAL a non-null answer. */
static int xpanelFuncs;

/* Serves info, warning and error alike. It writes to stderr, so messages do not mix with the
   positions on stdout that two runs compare. */
static void messageError(const char *line1, const char *line2) {
  fprintf(stderr, "mini_host: plug-in error: %s %s\n", line1 ? line1 : "", line2 ? line2 : "");
}

static LWMessageFuncs messageFuncs;
static LWSceneInfo sceneInfo;

static void instanceUpdate(const char *className, LWInstance instance) {
  (void)className;
  (void)instance;
}

/* Must run before the module is activated: globalFunc hands out the addresses of these static
   tables, and their entries are null until set here. */
static void fillServices(void) {
  itemInfo.first = itemFirst;
  itemInfo.next = itemNext;
  itemInfo.parent = itemNone;
  itemInfo.target = itemNone;
  itemInfo.goal = itemNone;
  itemInfo.type = itemType;
  itemInfo.name = itemName;
  itemInfo.param = itemParam;
  itemInfo.chanGroup = itemChanGroup;
  itemInfo.controller = itemController;

  objectInfo.numPoints = objectNumPoints;
  objectInfo.meshInfo = objectMeshInfo;

  objectFuncs.numVMaps = objectsNumVMaps;
  objectFuncs.vmapName = objectsVMapName;
  objectFuncs.vmapDim = objectsVMapDim;

  channelInfo.nextGroup = channelNextGroup;
  channelInfo.nextChannel = channelNext;

  envelopeFuncs.create = envelopeCreate;
  envelopeFuncs.destroy = envelopeDestroy;
  envelopeFuncs.evaluate = envelopeEvaluate;

  textureFuncs.create = textureCreate;
  textureFuncs.destroy = textureDestroy;

  panelFuncs.create = panelCreate;
  panelFuncs.destroy = panelNoop;
  panelFuncs.open = panelOpen;
  panelFuncs.draw = panelDraw;
  panelFuncs.close = panelNoop;
  panelFuncs.get = panelGetSet;
  panelFuncs.set = panelGetSet;

  messageFuncs.info = messageError;
  messageFuncs.error = messageError;
  messageFuncs.warning = messageError;

  sceneInfo.name = "mini host";
  sceneInfo.filename = "";
  sceneInfo.frameStart = 0;
  sceneInfo.frameEnd = 60;
  sceneInfo.frameStep = 1;
  sceneInfo.framesPerSecond = 30.0;
}

/* Counts the requests globalFunc could not answer. main refuses the handler activation unless this
   is still zero. */
static int unknownServices;

static void *globalFunc(const char *name, int use) {
  (void)use;
  /* Names are compared as text because the module has its own copies of the strings, at other
     addresses. */
  static const struct {
    const char *name;
    void *table;
  } services[] = {
      {LWITEMINFO_GLOBAL, &itemInfo},         {LWOBJECTINFO_GLOBAL, &objectInfo},
      {LWOBJECTFUNCS_GLOBAL, &objectFuncs},   {LWPANELFUNCS_GLOBAL, &panelFuncs},
      {LWXPANELFUNCS_GLOBAL, &xpanelFuncs},   {LWCHANNELINFO_GLOBAL, &channelInfo},
      {LWTEXTUREFUNCS_GLOBAL, &textureFuncs}, {LWTXTREDFUNCS_GLOBAL, &textureEditor},
      {LWENVELOPEFUNCS_GLOBAL, &envelopeFuncs}, {LWMESSAGEFUNCS_GLOBAL, &messageFuncs},
      {LWSCENEINFO_GLOBAL, &sceneInfo},
  };
  /* This service is itself a function and not a table of entries, so it is answered apart from the
     list below. */
  if (name && strcmp(name, LWINSTUPDATE_GLOBAL) == 0)
    return (void *)instanceUpdate;
  for (size_t i = 0; i < sizeof services / sizeof services[0]; ++i)
    if (name && strcmp(name, services[i].name) == 0)
      return services[i].table;
  ++unknownServices;
  return NULL;
}

/* ------------------------------------------------------------- the block */

#define MAX_ITEMS 1024

/* One line of the block file. Numbers go into ints or floats, with count saying how many; a string
   goes into text and leaves count at 0. */
typedef struct {
  char kind; /* 'i', 'f' or 's' */
  int count;
  int ints[8];
  float floats[8];
  char text[256];
} BlockItem;

static BlockItem block[MAX_ITEMS];
static int blockSize;
/* The read position shared by readI4, readFP and readStr. Only nextItem moves it, and only when a
   read succeeds. */
static int blockNext;

/* Each line is a kind letter, a blank and the content: "i 4 7" becomes two ints, and "f 3f800000"
   the float 1.0. Lines starting with # and empty lines are skipped. */
static void readBlock(const char *path) {
  FILE *file = fopen(path, "r");
  if (!file)
    fail("%s: cannot open", path);
  char line[512];
  while (fgets(line, sizeof line, file)) {
    /* Cuts at a carriage return too, so a block file with Windows line ends gives the same strings
       on both platforms. */
    line[strcspn(line, "\r\n")] = '\0';
    if (line[0] == '#' || line[0] == '\0')
      continue;
    /* A line of one character has its terminator at line[1] and is refused here, so line + 2 below
       stays within the text. */
    if (blockSize == MAX_ITEMS || line[1] != ' ')
      fail("%s: bad line %s", path, line);
    BlockItem *item = &block[blockSize++];
    item->kind = line[0];
    if (item->kind == 's') {
      size_t length = strlen(line + 2);
      /* A text may have up to 255 characters, leaving one byte for the terminator. A longer one
         stops the run instead of being cut short unnoticed. */
      if (length >= sizeof item->text)
        fail("%s: text too long: %s", path, line);
      memcpy(item->text, line + 2, length + 1);
      continue;
    }
    char *cursor = line + 2;
    while (*cursor && item->count < 8) {
      char *end;
      if (item->kind == 'i') {
        item->ints[item->count] = (int)strtol(cursor, &end, 10);
      } else {
        uint32_t word = (uint32_t)strtoul(cursor, &end, 16);
        memcpy(&item->floats[item->count], &word, sizeof word);
      }
      /* No number could be read here, so cursor would not advance and the loop would not end. The
         values read so far are kept. */
      if (end == cursor)
        break;
      ++item->count;
      cursor = end;
      while (*cursor == ' ')
        ++cursor;
    }
  }
  fclose(file);
}

/* A read takes the next item only when it is of the kind and holds as many
 * values as asked for; otherwise it reads nothing. */
static BlockItem *nextItem(char kind, int count) {
  if (blockNext >= blockSize)
    return NULL;
  BlockItem *item = &block[blockNext];
  /* A string item has no count to compare. On a mismatch blockNext stays put, so the plug-in can
     ask for the same item again as another kind or size. */
  if (item->kind != kind || (kind != 's' && item->count != count))
    return NULL;
  ++blockNext;
  return item;
}

static int readI4(void *data, int *values, int count) {
  (void)data;
  /* The arguments are tested before nextItem is called, so an impossible request does not use up
     an item. The copy below fits, because count equals the item's own count, at most 8. */
  BlockItem *item = values && count > 0 ? nextItem('i', count) : NULL;
  if (!item)
    return 0;
  memcpy(values, item->ints, (size_t)count * sizeof(int));
  return count;
}

static int readFP(void *data, float *values, int count) {
  (void)data;
  BlockItem *item = values && count > 0 ? nextItem('f', count) : NULL;
  if (!item)
    return 0;
  memcpy(values, item->floats, (size_t)count * sizeof(float));
  return count;
}

/* Answers the length copied, or -1 on failure, since 0 is the length of an empty string. max does
   not include the terminator, so the buffer needs max + 1 bytes. "Driver" read with max 4 gives
   "Driv" and 4, and the item is used up. */
static int readStr(void *data, char *buffer, int max) {
  (void)data;
  BlockItem *item = buffer && max >= 0 ? nextItem('s', 0) : NULL;
  if (!item)
    return -1;
  size_t length = strlen(item->text);
  if (length > (size_t)max)
    length = (size_t)max;
  memcpy(buffer, item->text, length);
  buffer[length] = '\0';
  return (int)length;
}

/* ------------------------------------------------------------------ main */

static const ServerRecord *findServer(const ModuleDescriptor *d, const char *className) {
  /* The list ends at the record with a null className. The class is compared as well as the name,
     since the handler and the interface are both called "Kova". */
  for (const ServerRecord *s = d->serverDefs; s && s->className; ++s)
    if (strcmp(s->className, className) == 0 && s->name && strcmp(s->name, "Kova") == 0)
      return s;
  return NULL;
}

int main(int argc, char **argv) {
  if (argc != 4)
    fail("usage: mini_host MODULE MESH BLOCK");
  /* The mesh, the block and the services are made ready before the module is loaded, so they are
     complete by the time any plug-in code asks for them. */
  readMesh(argv[2]);
  readBlock(argv[3]);
  fillServices();

  ModuleDescriptor *d = openModule(argv[1]);
  /* Checked before the descriptor's other fields are used, as a module of another format or
     machine could not be relied on for them. */
  if (d->sysSync != MOD_SYSSYNC || d->sysVersion != MOD_SYSVER || d->sysMachine != MOD_MACHINE)
    fail("descriptor: sync %08x version %u machine %x", d->sysSync, d->sysVersion,
         d->sysMachine);
  printf("descriptor: sync %08x version %u machine %x\n", d->sysSync, d->sysVersion,
         d->sysMachine);
  const ServerRecord *handlerServer = findServer(d, LWDISPLACEMENT_HCLASS);
  const ServerRecord *interfaceServer = findServer(d, LWDISPLACEMENT_ICLASS);
  if (!handlerServer || !interfaceServer)
    fail("the module has no Kova handler and interface servers");
  /* The start-up result is passed to each activation and finally to shutdown. A null result counts
     as failure, and so does a descriptor without a startup entry. */
  void *serverData = d->startup ? d->startup() : NULL;
  if (!serverData)
    fail("start-up failed");

  LWInstanceFuncs inst;
  LWItemFuncs item;
  LWRenderFuncs rend;
  LWDisplacementHandler handler;
  /* All records start zeroed, so the checks after activation can tell which entries the plug-in
     filled. */
  memset(&inst, 0, sizeof inst);
  memset(&item, 0, sizeof item);
  memset(&rend, 0, sizeof rend);
  memset(&handler, 0, sizeof handler);
  handler.inst = &inst;
  handler.item = &item;
  handler.rend = &rend;
  /* The highest version first, as a host does. */
  if (handlerServer->activate(LWDISPLACEMENT_VERSION + 1, globalFunc, &handler, serverData) !=
      AFUNC_BADVERSION)
    fail("a newer handler version was not refused");
  int result = handlerServer->activate(LWDISPLACEMENT_VERSION, globalFunc, &handler, serverData);
  /* The count also includes services asked for during the refused activation above. */
  if (result != AFUNC_OK || unknownServices)
    fail("handler activation: %d (%d unknown services asked for)", result, unknownServices);
  /* The check works both ways: changeName has to stay null, while the other entries named here
     must be set. */
  if (!inst.create || !inst.destroy || !inst.load || !inst.save || !inst.copy || !inst.descln ||
      !item.useItems || !item.changeID || item.changeName || !rend.newTime || !handler.evaluate ||
      !handler.flags)
    fail("the handler records are not filled as expected");
  /* fillServices leaves globalFun null, so finding it set shows that the plug-in wrote it into the
     host's table. */
  if (panelFuncs.globalFun != globalFunc)
    fail("the panel services' globalFun was not set");

  LWInterface ui;
  memset(&ui, 0, sizeof ui);
  result = interfaceServer->activate(LWINTERFACE_VERSION, globalFunc, &ui, serverData);
  /* Only options may be filled; a panel or command entry counts as a failure. */
  if (result != AFUNC_OK || !ui.options || ui.panel || ui.command)
    fail("interface activation: %d", result);
  printf("activated: handler %d, interface %d\n", LWDISPLACEMENT_VERSION, LWINTERFACE_VERSION);

  LWError error = NULL;
  LWInstance instance = inst.create(inst.priv, itemId(OBJECT_ID), &error);
  if (!instance || error)
    fail("create: %s", error ? error : "no instance");
  LWLoadState load;
  memset(&load, 0, sizeof load);
  load.ioMode = LWIO_SCENE;
  /* The three readers ignore this pointer and go through blockNext instead, so a single load can
     be served per run. */
  load.readData = block;
  load.readI4 = readI4;
  load.readFP = readFP;
  load.readStr = readStr;
  error = inst.load(instance, &load);
  if (error)
    fail("load: %s", error);
  /* The first two numbers show how far the load got through the block. They are printed for
     comparison and not checked, so a partial read does not stop the run. */
  printf("loaded: %d of %d items; %s; flags %u\n", blockNext, blockSize, inst.descln(instance),
         handler.flags(instance));

  static const int frames[] = {0, 10, 20, 25, 30, 40, 50, 60};
  MeshInfo *mesh = newMeshInfo();
  for (size_t f = 0; f < sizeof frames / sizeof frames[0]; ++f) {
    int frame = frames[f];
    /* The instance is told the time before any point of the frame is evaluated. Time is in
       seconds: frame 60 at 30 frames per second is 2.0. */
    error = rend.newTime(instance, frame, frame / sceneInfo.framesPerSecond);
    if (error)
      fail("newTime: %s", error);
    printf("frame %d\n", frame);
    for (int i = 0; i < pointCount; ++i) {
      LWDisplacementAccess access;
      memset(&access, 0, sizeof access);
      /* Each evaluation starts from the point's undisplaced position, so one frame's result does
         not carry over into the next. */
      for (int axis = 0; axis < 3; ++axis)
        access.oPos[axis] = access.source[axis] = points[i][axis];
      access.point = pointId(i);
      access.info = &mesh->info;
      handler.evaluate(instance, &access);
      /* The displaced position is read back from source, where the plug-in leaves it, and narrowed
         to 32 bits: 1.0 prints as 3f800000. */
      printf("%d %08x %08x %08x\n", i, (unsigned)bitsOfFloat((float)access.source[0]),
             (unsigned)bitsOfFloat((float)access.source[1]),
             (unsigned)bitsOfFloat((float)access.source[2]));
    }
  }
  /* Taken down in the reverse order of use: the instance goes before shutdown, which receives the
     server data last of all. */
  mesh->info.destroy(&mesh->info);
  inst.destroy(instance);
  if (d->shutdown)
    d->shutdown(serverData);
  /* Printed only when the whole run got through, so output without this line comes from a run that
     stopped early. */
  printf("done\n");
  return 0;
}
