// The face-capture library. Its export arrives with the camera and detection code.
