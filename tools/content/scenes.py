"""The two scenes of the build: the loading screen and the game's world.

The game scene is made of two files (assets/scenes/README.md): the screens' canvas (GameUI.json,
not written here) and the world below, whose last object, Main, starts the managers.
"""

import math

from content import Node

# The orbit camera's goal for the first platform of a level, (0, -0.6, -38): pivot offset
# (0, 22, -10), distance slider 45 (12.78 units), yaw 0, pitch slider 60 (45.76 degrees). The
# camera starts there, so the first frame already shows the level.
FIRST_PLATFORM = (0, -0.6, -38)
PIVOT_OFFSET = (0, 22, -10)
DISTANCE = 3 + (25 - 3) * (45 - 1) / 99
PITCH = 10 + (70 - 10) * (60 - 1) / 99


def camera_start():
    pitch = math.radians(PITCH)
    forward = (0, -math.sin(pitch), math.cos(pitch))
    pivot = [FIRST_PLATFORM[i] + PIVOT_OFFSET[i] for i in range(3)]
    return [pivot[i] - forward[i] * DISTANCE for i in range(3)]


def game_scene():
    camera = Node("Main Camera", tag="MainCamera", pos=camera_start(), euler=(PITCH, 0, 0), components=[
        ("Camera", {"fieldOfView": 56, "nearClipPlane": 0.5, "farClipPlane": 400}),
        ("AudioListener", {}),
        # The goals (pivot offset, distance, yaw, pitch) come from the game; the rest is how the
        # camera moves toward them: a glide of about half a second to a new platform, and a
        # gentle zoom, orbit and tilt for a desktop user with the wheel and the right button.
        ("CameraController", {
            "PositionOffset": list(PIVOT_OFFSET), "Distance": 45, "Rotation": 0, "Height": 60,
            "SeparateDrag": True, "PlayerRotation": False,
            "DistancingSpeed": 25, "RotationSpeed": 30, "LiftingSpeed": 30,
            "DistancingSmoothness": 50, "RotationSmoothness": 50, "LiftingSmoothness": 50,
            "PositionFollowingSmoothness": 62, "DistanceFollowingSmoothness": 62,
            "RotationFollowingSmoothness": 62, "HeightFollowingSmoothness": 62,
        }),
    ])
    pivot = Node("_cameraTarget", pos=[FIRST_PLATFORM[i] + PIVOT_OFFSET[i] for i in range(3)])
    sun = Node("Directional Light", euler=(52, -32, 0), components=[("Light", {"color": "#FFF4E0", "intensity": 1.0})])
    water = Node("Water", components=[("WaterPlane", {
        "size": 360, "cells": 120, "waveHeight": 0.22, "waveLength": 8, "waveSpeed": 0.7,
        "deepColor": [0.06, 0.36, 0.70, 0.9], "shallowColor": [0.17, 0.60, 0.82, 0.9], "highlightColor": [1, 1, 1, 0.5]})])
    main = Node("Main", components=[("Main", {})])
    return {"objects": [camera.json(), pivot.json(), sun.json(), water.json(), main.json()]}
