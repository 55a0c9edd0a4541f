"""A linear space frame in numpy, the independent reference of the frame tests.

Global axes X, Y horizontal and Z downward (right-handed); six freedoms a node: the displacements
along X, Y, Z and the rotations about them (right-handed). A member is a straight Euler-Bernoulli
beam between two points, each reached from its node by a rigid arm (the point moves as u + theta x r
with the node's u and theta, r the arm): local axes x along the member, y given (perpendicular to x)
and z = x cross y; rigidities E A, G J, E Iyl (bending in the x-z plane, displacement along z) and
E Izl (bending in the x-y plane). A spring ties two points (each on a rigid arm from its node) with
six stiffnesses along and about the axes of a given frame; a support is a spring to the ground, whose
end on the ground may be moved (a settlement). A member's weight is a uniform load along global Z.

End forces of a member are those the nodes exert on the member at its two ends, in its local axes
(N at end i is -f[0], at end j f[6], tension positive).
"""
import numpy as np


def skew(r):
    """The matrix S with S @ t = r x t."""
    return np.array([[0.0, -r[2], r[1]], [r[2], 0.0, -r[0]], [-r[1], r[0], 0.0]])


def arm_matrix(r):
    """Freedoms (u, theta) of the point at r from a node, rigidly attached: u + theta x r."""
    a = np.eye(6)
    a[:3, 3:] = -skew(np.asarray(r, float))
    return a


def beam_stiffness(L, EA, GJ, EIy, EIz):
    """The 12 x 12 stiffness of a straight Euler-Bernoulli member in its local axes, freedoms
    (ux, uy, uz, rx, ry, rz) at end i then end j."""
    k = np.zeros((12, 12))
    for a, b, v in ((0, 0, EA / L), (3, 3, GJ / L)):
        k[a, b] = k[a + 6, b + 6] = v
        k[a, b + 6] = k[a + 6, b] = -v
    # bending in x-y: uy and rz (rz = duy/dx)
    for (u, r, EI, s) in ((1, 5, EIz, 1.0), (2, 4, EIy, -1.0)):
        c = np.array([[12, 6 * L, -12, 6 * L], [6 * L, 4 * L * L, -6 * L, 2 * L * L],
                      [-12, -6 * L, 12, -6 * L], [6 * L, 2 * L * L, -6 * L, 4 * L * L]]) * EI / L ** 3
        # in x-z the rotation ry = -duz/dx: the slope terms change sign
        sg = np.array([1, s, 1, s])
        c = c * np.outer(sg, sg)
        idx = [u, r, u + 6, r + 6]
        k[np.ix_(idx, idx)] += c
    return k


class SpaceFrame:
    def __init__(self):
        self.nodes = {}
        self.members = {}
        self.springs = []
        self.loads = {}

    def node(self, key, xyz):
        self.nodes[key] = np.asarray(xyz, float)

    def member(self, name, i, j, EA, GJ, EIy, EIz, y_axis, arm_i=(0, 0, 0), arm_j=(0, 0, 0), weight=0.0):
        """A member from node i to node j between the points node + arm; y_axis a direction of its
        local y (made perpendicular to the axis); weight per length along global Z (kN/m)."""
        pi = self.nodes[i] + np.asarray(arm_i, float)
        pj = self.nodes[j] + np.asarray(arm_j, float)
        x = pj - pi
        L = np.linalg.norm(x)
        x = x / L
        y = np.asarray(y_axis, float)
        y = y - (y @ x) * x
        y = y / np.linalg.norm(y)
        z = np.cross(x, y)
        R = np.vstack([x, y, z])
        T = np.zeros((12, 12))
        for k in range(4):
            T[3 * k:3 * k + 3, 3 * k:3 * k + 3] = R
        A = np.zeros((12, 12))
        A[:6, :6] = arm_matrix(arm_i)
        A[6:, 6:] = arm_matrix(arm_j)
        k = beam_stiffness(L, EA, GJ, EIy, EIz)
        # fixed-end forces of the weight (consistent loads), in local axes
        q = weight * R[:, 2]  # the load per length along x, y, z
        fe = np.zeros(12)
        fe[0] = fe[6] = q[0] * L / 2
        fe[1] = fe[7] = q[1] * L / 2
        fe[2] = fe[8] = q[2] * L / 2
        fe[5], fe[11] = q[1] * L * L / 12, -q[1] * L * L / 12
        fe[4], fe[10] = -q[2] * L * L / 12, q[2] * L * L / 12
        self.members[name] = dict(i=i, j=j, k=k, C=T @ A, fe=fe, L=L, R=R)

    def spring(self, i, j, frame, stiff, arm_i=(0, 0, 0), arm_j=(0, 0, 0)):
        """Springs between the point at arm_i from node i and that at arm_j from node j (j None: the
        ground), along and about the rows of `frame` (3 x 3), stiffnesses `stiff` (6)."""
        R = np.asarray(frame, float)
        T = np.zeros((6, 6))
        T[:3, :3] = R
        T[3:, 3:] = R
        self.springs.append(dict(i=i, j=j, T=T, k=np.diag(stiff), ai=arm_matrix(arm_i), aj=arm_matrix(arm_j),
                                 moved=np.zeros(6)))
        return self.springs[-1]

    def support(self, node, frame, stiff, settlement=(0, 0, 0, 0, 0, 0)):
        s = self.spring(node, None, frame, stiff)
        s['moved'] = np.asarray(settlement, float)  # the ground end's motion, in global axes
        return s

    def solve(self, members=None, weighted=()):
        """Solve with the members named (all by default) and the weight of those in `weighted`.
        Returns the displacements by node and the member end forces by name (local axes, 12)."""
        names = list(self.members) if members is None else list(members)
        used = set()
        for n in names:
            used.add(self.members[n]['i'])
            used.add(self.members[n]['j'])
        keys = [k for k in self.nodes if k in used]
        index = {k: 6 * m for m, k in enumerate(keys)}
        ndof = 6 * len(keys)
        K = np.zeros((ndof, ndof))
        F = np.zeros(ndof)

        def dofs(n):
            return list(range(index[n], index[n] + 6))

        for n in names:
            m = self.members[n]
            d = dofs(m['i']) + dofs(m['j'])
            K[np.ix_(d, d)] += m['C'].T @ m['k'] @ m['C']
            if n in weighted:
                F[d] += m['C'].T @ m['fe']
        for s in self.springs:
            if s['i'] not in index or (s['j'] is not None and s['j'] not in index):
                continue
            if s['j'] is None:
                B = s['T'] @ s['ai']  # relative motion: the point less the ground's
                d = dofs(s['i'])
                K[np.ix_(d, d)] += B.T @ s['k'] @ B
                F[d] += B.T @ s['k'] @ (s['T'] @ s['moved'])
            else:
                B = np.hstack([-s['T'] @ s['ai'], s['T'] @ s['aj']])
                d = dofs(s['i']) + dofs(s['j'])
                K[np.ix_(d, d)] += B.T @ s['k'] @ B
        u = np.linalg.solve(K, F)
        disp = {k: u[index[k]:index[k] + 6] for k in keys}
        forces = {}
        for n in names:
            m = self.members[n]
            d = np.concatenate([disp[m['i']], disp[m['j']]])
            forces[n] = m['k'] @ (m['C'] @ d) - (m['fe'] if n in weighted else 0.0)
        return disp, forces
