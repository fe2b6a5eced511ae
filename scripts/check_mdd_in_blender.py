"""Reads a kova-host MDD cache with Blender's own MDD importer and compares
every frame with the OBJ files of the same run.

    kova-host run SCENE --frames 0-N --mdd out/run.mdd --obj out/run_obj
    blender -b --python-exit-code 1 -P scripts/check_mdd_in_blender.py -- out/run.mdd out/run_obj

Blender imports frame 0's OBJ (axes kept as written), applies the cache as
shape keys (one per frame) and the script reports the largest difference
between each shape key and that frame's OBJ positions.
"""
import glob
import os
import sys

import addon_utils
import bpy

mdd, obj_dir = sys.argv[sys.argv.index("--") + 1:][:2]
frames = sorted(glob.glob(os.path.join(obj_dir, "frame_*.obj")))


def obj_points(path):
    with open(path) as f:
        return [tuple(float(v) for v in line.split()[1:4]) for line in f if line.startswith("v ")]


bpy.ops.wm.read_factory_settings(use_empty=True)
addon_utils.enable("io_shape_mdd", default_set=True)
bpy.ops.import_scene.obj(filepath=frames[0], axis_forward="Y", axis_up="Z", split_mode="OFF")
obj = bpy.context.selected_objects[0]
bpy.context.view_layer.objects.active = obj
bpy.ops.import_shape.mdd(filepath=mdd, frame_start=0, frame_step=1)
keys = obj.data.shape_keys.key_blocks
# The importer adds a basis key, then one key per cached frame.
cached = [k for k in keys if k.name != "Basis"][-len(frames):]
worst = 0.0
for key, frame_file in zip(cached, frames):
    expected = obj_points(frame_file)
    assert len(expected) == len(key.data), (frame_file, len(expected), len(key.data))
    for point, co in zip(expected, key.data):
        worst = max(worst, max(abs(a - b) for a, b in zip(point, co.co)))
print("MDD CHECK: %d frames, %d points, largest difference %.3g" % (len(cached), len(key.data), worst))
sys.exit(0 if worst < 1e-5 and len(cached) == len(frames) else 1)
